/*
 * Keeps a BoundedTextEdit within its limit at every way text arrives. Key presses and input-method
 * commits are cut before QPlainTextEdit sees them, and pastes and drops are trimmed to what fits.
 * Text set any other way is cut back after textChanged. fitting() asks fitIntoLimit how much fits,
 * given the current length and the selection the text replaces, and each cut emits textCut.
 */
#include "study/bounded_text_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "study/feedback_report.h"

namespace quorvex::study {

BoundedTextEdit::BoundedTextEdit(qsizetype maxLength, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength) {
    // textChanged also fires for setPlainText, which none of the input overrides see, so
    // enforceLimit catches that path.
    connect(this, &QPlainTextEdit::textChanged, this, &BoundedTextEdit::enforceLimit);
}

qsizetype BoundedTextEdit::length() const {
    // characterCount() counts the closing paragraph separator as well.
    return document()->characterCount() - 1;
}

QString BoundedTextEdit::fitting(const QString& incoming) const {
    const QTextCursor cursor = textCursor();
    return fitIntoLimit(incoming, length(), cursor.selectionEnd() - cursor.selectionStart(), maxLength_);
}

void BoundedTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Enter arrives as "\r", which is not printable but inserts a line, so it counts as typed
    // text; keys such as Backspace produce no printable text and pass through.
    const bool printable = !text.isEmpty() && (text.at(0).isPrint() || text == QLatin1String("\r"));
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        fitting(text).size() < text.size()) {
        event->accept();
        Q_EMIT textCut();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BoundedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const QString fits = fitting(commit);
        if (fits.size() < commit.size()) {
            // The replacement event keeps the preedit text and the replacement range, carrying
            // only the part of the commit that fits.
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            Q_EMIT textCut();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const QString fits = fitting(text);
    if (fits.size() < text.size()) {
        // Inserting through the text cursor replaces the selection, as a normal paste would.
        textCursor().insertText(fits);
        ensureCursorVisible();
        Q_EMIT textCut();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void BoundedTextEdit::enforceLimit() {
    // The removal below fires textChanged again; enforcing_ stops that nested call from running a
    // second cut.
    if (enforcing_ || length() <= maxLength_) {
        return;
    }
    enforcing_ = true;
    QTextCursor cursor(document());
    qsizetype keep = maxLength_;
    // If the cut would split a surrogate pair, one fewer character is kept. Example: with
    // maxLength 10 and an emoji at positions 9 and 10, characterAt(9) is a high surrogate, so 9
    // characters stay.
    if (keep > 0 && document()->characterAt(static_cast<int>(keep - 1)).isHighSurrogate()) {
        --keep;
    }
    cursor.setPosition(static_cast<int>(keep));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
    Q_EMIT textCut();
}

}  // namespace quorvex::study
