// Notes without a window: the store on a real bank file, the length rule, what a note looks like on the
// page and in the scripts that put it there, the notes page.

#include <QtTest>

#include "bank_file.h"
#include "bank_rows.h"
#include "examroom/question_markup.h"
#include "notes/note_markup.h"
#include "notes/notes_page.h"
#include "notes/question_notes.h"
#include "search/bank_search.h"
#include "search/search_query.h"
#include "store/connection.h"
#include "study/page_markup.h"
#include "test_program_folder.h"

using namespace quorvex;

namespace {

// Builds a string from `times` copies of `unit`; zero or a negative count gives an empty string.
// With the emoji unit the QString holds two UTF-16 units per copy, so 2000 copies of 🩺 have size
// 4000 while the note length rule counts 2000.
QString repeated(const QString& unit, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

// Unpaired surrogates, which UTF-8 cannot hold, between ordinary text.
QString withLoneSurrogates() {
    // The result is six code units in all: three ideographs and three lone surrogates. The
    // "unpaired surrogates" row expects a note length of 6, so each lone surrogate counts as one
    // character and none are merged or dropped.
    QString text = QStringLiteral("前");
    text += QChar(char16_t(0xd83d));  // a high surrogate with nothing after it
    text += QStringLiteral("中");
    text += QChar(char16_t(0xdc00));  // a low surrogate with nothing before it
    text += QChar(char16_t(0xdc00));
    text += QStringLiteral("后");
    return text;
}

}  // namespace

// The tests that touch the store each build their own program folder from the small bank, so no
// note carries over from one slot to the next; the markup tests need no store at all.
class TestQuestionNotes : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each note is saved on question 1 of a fresh bank, read back through another connection, and must be
    // exactly what was typed; a refused one leaves no note.
    void savesWhatWasTyped_data() {
        // Each row gives the typed text, the expected SaveOutcome as an int, and the expected
        // noteLength of the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("length");

        // The enum is stored as an int so it fits the int column; the test compares outcomes as
        // ints too.
        const auto saved = int(notes::SaveOutcome::Saved);
        const auto tooLong = int(notes::SaveOutcome::TooLong);
        QTest::newRow("plain") << QStringLiteral("口诀：苯铅汞是化学") << saved << 9;
        // Whitespace is counted and kept, not trimmed: 2 spaces, 3 characters, 2 line breaks, a
        // tab, 3 characters and 2 spaces make 13.
        QTest::newRow("line breaks and blanks kept")
            << QStringLiteral("  第一行\n\n\t第三行  ") << saved << 13;
        // Nothing is escaped when a note is saved; escaping happens only where a note is written
        // into a page.
        QTest::newRow("markup, script and an unclosed quote are text")
            << QStringLiteral("<b>粗</b><script>alert(1)</script>\"'<img src=x onerror=") << saved << 54;
        // The limit is inclusive: 2000 characters save, and one more is refused as TooLong.
        QTest::newRow("2000 characters") << repeated(QStringLiteral("字"), 2000) << saved << 2000;
        QTest::newRow("2001 characters") << repeated(QStringLiteral("字"), 2001) << tooLong << 2001;
        // Each emoji here is a surrogate pair, so the limit counts code points rather than UTF-16
        // units.
        QTest::newRow("2000 emoji, each one character")
            << repeated(QStringLiteral("🩺"), 2000) << saved << 2000;
        QTest::newRow("2001 emoji") << repeated(QStringLiteral("😀"), 2001) << tooLong << 2001;
        // A joined sequence counts every code point: woman, joiner, staff sign, variation
        // selector, two regional indicators, then a space and two letters make 9.
        QTest::newRow("emoji with joiners and flags")
            << QStringLiteral("👩‍⚕️🇨🇳 ok") << saved << 9;
        QTest::newRow("unpaired surrogates") << withLoneSurrogates() << saved << 6;
        // 2000 lone high surrogates count 2000, exactly at the limit, so they are saved.
        QTest::newRow("unpaired surrogates at the limit")
            << repeated(QString(QChar(char16_t(0xd800))), 2000) << saved << 2000;
        QTest::newRow("noncharacters and the replacement character")
            << QStringLiteral("\uFFFE\uFFFF\uFFFD") << saved << 3;
    }
    void savesWhatWasTyped() {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(int, length);
        // The length rule is checked on its own, before anything reaches the store.
        QCOMPARE(notes::noteLength(text), length);

        // The writer is closed before the reader opens, so the read-back comes from the file on
        // disk rather than from the connection that wrote it.
        testing::TestProgramFolder folder(testing::smallBankJson());
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        QCOMPARE(int(notes::saveNote(connection, 1, text)), outcome);
        connection.close();

        store::Connection reader(tools::connectionStringForFile(folder.databasePath()),
                                 store::Connection::Sharing::Private);
        const std::optional<QString> back = notes::readNote(reader, 1);
        if (outcome == int(notes::SaveOutcome::Saved)) {
            QVERIFY(back.has_value());
            // Comparing sizes first makes a lost or replaced surrogate show up as a size mismatch
            // before the text comparison.
            QCOMPARE(back->size(), text.size());
            QCOMPARE(*back, text);
            // readAllNotes maps question id to text; only question 1 has a note here.
            QCOMPARE(notes::readAllNotes(reader).value(1), text);
            QCOMPARE(notes::countNotes(reader), 1);
        } else {
            // A refused note writes nothing, not even a shortened version, so the count stays at
            // 0.
            QVERIFY(!back.has_value());
            QCOMPARE(notes::countNotes(reader), 0);
        }
        reader.close();
    }

    // remainingText reports 2000 minus the length and switches to the over-limit wording past it:
    // 2001 is over by 1. The too-long message states the limit, the note's length and how many to
    // delete: 2001 − 2000 = 1.
    void theLimitIsSaidInChinese() {
        QCOMPARE(notes::remainingText(0), QStringLiteral("还可输入 2000 字"));
        QCOMPARE(notes::remainingText(2000), QStringLiteral("还可输入 0 字"));
        QCOMPARE(notes::remainingText(2001), QStringLiteral("已超出 1 字"));
        QCOMPARE(notes::noteTooLongMessage(2001),
                 QStringLiteral("笔记最多 2000 字，这条笔记有 2001 字，请删去 1 字后再保存。"));
    }

    // Save, edit, delete; an empty note deletes; a question the bank lacks gets none.
    void editAndDelete() {
        testing::TestProgramFolder folder(testing::smallBankJson());
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        // Before the first save the note table does not exist, and readNote gives an empty
        // optional rather than failing.
        QVERIFY(!notes::readNote(connection, 2).has_value());  // no table yet
        QCOMPARE(notes::saveNote(connection, 2, QStringLiteral("初稿")), notes::SaveOutcome::Saved);
        QCOMPARE(notes::saveNote(connection, 3, QStringLiteral("另一题")), notes::SaveOutcome::Saved);
        // Saving again on question 2 replaces its note; the row query below shows a single row per
        // question, not a second one.
        QCOMPARE(notes::saveNote(connection, 2, QStringLiteral("改稿")), notes::SaveOutcome::Saved);
        QCOMPARE(notes::readNote(connection, 2), std::optional<QString>(QStringLiteral("改稿")));
        QCOMPARE(testing::rowsOf(folder.databasePath(),
                                 QStringLiteral("select question_id from question_note order by 1")),
                 (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
        // A note of only whitespace counts as empty, so it deletes the existing note instead of
        // saving.
        QCOMPARE(notes::saveNote(connection, 2, QStringLiteral(" \n\t ")), notes::SaveOutcome::Deleted);
        QVERIFY(!notes::readNote(connection, 2).has_value());
        notes::deleteNote(connection, 3);
        QCOMPARE(notes::countNotes(connection), 0);
        // Question 999 is not in the small bank, so nothing is written and readAllNotes stays
        // empty.
        QCOMPARE(notes::saveNote(connection, 999, QStringLiteral("无题")), notes::SaveOutcome::NoQuestion);
        QCOMPARE(notes::readAllNotes(connection).size(), 0);
        connection.close();
    }

    // 我的笔记: the noted questions in the bank's order, each chapter's path once, a removed question's
    // note kept but not on the page.
    void notesPageGroupsByChapter() {
        testing::TestProgramFolder folder(testing::smallBankJson());
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        // With no notes the page has no groups and shows only its empty text.
        QVERIFY(notes::notesPage(connection).groups.isEmpty());
        QVERIFY(notes::notesPage(connection).emptyText.contains(QStringLiteral("笔记")));
        // Notes are saved out of bank order, so the page has to put them back in the bank's order.
        for (const qint64 id : {8, 1, 5, 2, 3}) {
            QCOMPARE(notes::saveNote(connection, id, QStringLiteral("n%1").arg(id)),
                     notes::SaveOutcome::Saved);
        }
        // Question 5 is removed straight from the question table; its row in question_note stays,
        // but the page skips it.
        connection.execute(QStringLiteral("delete from question where id=5"));
        const ChosenPage page = notes::notesPage(connection);
        connection.close();
        QCOMPARE(page.title, QStringLiteral("我的笔记"));
        QCOMPARE(page.source, notes::kNotesSource);
        QStringList groups;
        for (const ChosenGroup& group : page.groups) {
            QStringList ids;
            for (const qint64 id : group.questionIds) {
                ids.append(QString::number(id));
            }
            groups.append(group.heading + QLatin1Char(':') + ids.join(QLatin1Char(',')));
        }
        // Question 3 sits in its own group within the same chapter as 1 and 2. Its heading is
        // therefore empty, because a chapter path is written only on the first group under it.
        QCOMPARE(groups, (QStringList{QStringLiteral("第一篇 职业卫生概论 › 第一章 职业性有害因素:1,2"),
                                      QStringLiteral(":3"),
                                      QStringLiteral("第一篇 职业卫生概论 › 第二章 职业病诊断:8")}));
        // The count is 4, not 5: the note of the removed question 5 is not counted.
        QCOMPARE(page.notes, QStringList{QStringLiteral("共 4 道题有笔记。")});
    }

    // A note is written into the page escaped, under the question's answer block; the study page writer
    // puts it there only when asked, and never on the feedback page.
    void markupEscapesTheNote_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("written");
        // Angle brackets become references, so no tag or script in a note runs.
        QTest::newRow("tags") << QStringLiteral("<b>x</b><script>run()</script>")
                              << QStringLiteral("&lt;b&gt;x&lt;/b&gt;&lt;script&gt;run()&lt;/script&gt;");
        // Double quotes become a reference while single quotes stay as typed, so the note cannot
        // end a double-quoted attribute.
        QTest::newRow("an unclosed quote and an attribute")
            << QStringLiteral("\" onclick=\"run()' <a href='http://scbt1'>")
            << QStringLiteral("&quot; onclick=&quot;run()' &lt;a href='http://scbt1'&gt;");
        // The ampersand is escaped as well, so references a user types appear literally and are
        // not decoded.
        QTest::newRow("references stay text")
            << QStringLiteral("&lt;&amp;") << QStringLiteral("&amp;lt;&amp;amp;");
        // The note cannot close the qvNote div or open markup after it.
        QTest::newRow("closing the box")
            << QStringLiteral("</div><hr><div>") << QStringLiteral("&lt;/div&gt;&lt;hr&gt;&lt;div&gt;");
    }
    void markupEscapesTheNote() {
        QFETCH(QString, note);
        QFETCH(QString, written);
        // With false as the third argument, the box has display:block and follows the row holding
        // the link.
        const QString fragment = notes::noteFragment(7, note, false);
        QCOMPARE(fragment,
                 QStringLiteral("<div class=\"qvNoteRow\"><a class=\"qvNoteLink\" id=\"qvnotelink7\" "
                                "href=\"http://note7\">笔记</a></div><div class=\"qvNote\" "
                                "id=\"qvnote7\" style=\"display:block\">") +
                     written + QStringLiteral("</div>"));
        // The review fragment carries the same escaped text.
        QVERIFY(notes::reviewNoteFragment(note).contains(written));

        study::QuestionRow question;
        question.id = 7;
        question.content = QStringLiteral("题干");
        question.answer = QStringLiteral("A");
        question.note = note;
        study::GroupRow group;
        group.typeCode = 1;
        group.typeTitle = QStringLiteral("A1型题");
        group.questions = {question};
        study::PageMarkupWriter plain;
        // A writer with no note markup set writes no note, even though the question has one.
        QVERIFY(!plain.groupFragments(group).join(QString()).contains(QStringLiteral("qvNote")));
        study::PageMarkupWriter withNotes;
        // With both flags set, the note fragment produced is the one noteFragment gives with true,
        // which is the variant that starts hidden.
        withNotes.setNoteMarkup({true, true});
        const QStringList fragments = withNotes.groupFragments(group);
        // After the answer block, before the rule that ends the question.
        QCOMPARE(fragments.last(), QStringLiteral("<hr>"));
        QCOMPARE(fragments.at(fragments.size() - 2), notes::noteFragment(7, note, true));
        // The third fragment from the end holds the answer block of question 7, so the note sits
        // between it and the closing rule.
        QVERIFY(fragments.at(fragments.size() - 3).contains(QStringLiteral("ansnote7")));
        // The feedback variant writes no note markup even with the first flag set.
        study::PageMarkupWriter feedback(study::PageVariant::Feedback);
        feedback.setNoteMarkup({true, false});
        QVERIFY(!feedback.groupFragments(group).join(QString()).contains(QStringLiteral("qvNote")));
    }

    // A note that follows the answers starts hidden; one without text is always hidden.
    void boxVisibility() {
        // Only the third argument and the emptiness of the text decide visibility: true hides the
        // box and adds qvNoteFollows; false with an empty text hides it; false with text shows it.
        QVERIFY(
            notes::noteFragment(3, QStringLiteral("x"), true)
                .contains(QStringLiteral("qvNote qvNoteFollows\" id=\"qvnote3\" style=\"display:none\"")));
        QVERIFY(notes::noteFragment(3, QString(), false)
                    .contains(QStringLiteral("id=\"qvnote3\" style=\"display:none\"")));
        QVERIFY(notes::noteFragment(3, QStringLiteral("x"), false)
                    .contains(QStringLiteral("style=\"display:block\"")));
    }

    // Search finds a question by the words of its note (folded as the bank's texts are), and forgets
    // them with the note.
    void searchFindsNoteText() {
        testing::TestProgramFolder folder(testing::smallBankJson());
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        // The query uses full-width ＡＢＣ while the note holds ascii abc, so a match shows that note
        // words are folded the same way as query words.
        const search::SearchQuery query = search::parseSearchQuery(QStringLiteral("独门口诀 ＡＢＣ"));
        QCOMPARE(search::BankSearchIndex::read(connection).search(query).matchedQuestions, 0);
        QCOMPARE(notes::saveNote(connection, 3, QStringLiteral("我的独门口诀：abc\n第二行")),
                 notes::SaveOutcome::Saved);
        // The index is read afresh after each change and so reflects the notes stored at that
        // moment.
        const search::SearchResult found = search::BankSearchIndex::read(connection).search(query);
        QCOMPARE(found.matchedQuestions, 1);
        // Only question 3 has the words, so the first group lists just that question.
        QCOMPARE(found.groups.at(0).matchedQuestionIds, QVector<qint64>{3});
        notes::deleteNote(connection, 3);
        QCOMPARE(search::BankSearchIndex::read(connection).search(query).matchedQuestions, 0);
        connection.close();
    }

    // The exam room reads a question's note with its content, and shows it only in the review after
    // hand-in, escaped; a matching group's questions each with their own.
    void examRoomShowsNotesOnlyInReview() {
        testing::TestProgramFolder folder(testing::smallBankJson());
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        // Tags and a non-BMP emoji in one note test both escaping and that the pair survives the
        // round trip.
        const QString note = QStringLiteral("<b>别忘</b> 🩺");
        QCOMPARE(notes::saveNote(connection, 1, note), notes::SaveOutcome::Saved);
        QCOMPARE(notes::saveNote(connection, 8, QStringLiteral("锰")), notes::SaveOutcome::Saved);
        // The content read from this row comes with the note saved on question 1.
        examroom::PaperRow single;
        single.tid = QStringLiteral("1");
        single.lx = QStringLiteral("a1");
        single.tg = QStringLiteral("题干");
        single.tgid = QStringLiteral("1");
        single.da = QStringLiteral("B");
        // The content read from this row holds two matching questions; the second carries the note
        // saved on question 8.
        examroom::PaperRow matching;
        matching.tid = QStringLiteral("2");
        matching.lx = QStringLiteral("a4");
        matching.alt = QStringLiteral("备选");
        matching.tgid = QStringLiteral("4");
        matching.xx = QStringLiteral("5");
        const examroom::QuestionContent singleContent = examroom::readQuestionContent(connection, single);
        const examroom::QuestionContent matchingContent = examroom::readQuestionContent(connection, matching);
        connection.close();
        QCOMPARE(singleContent.note, note);
        QCOMPARE(matchingContent.matching.size(), 2);
        // A matching question without a note reads as an empty string, not as a missing value.
        QCOMPARE(matchingContent.matching.at(0).note, QString());
        QCOMPARE(matchingContent.matching.at(1).note, QStringLiteral("锰"));

        using examroom::ShowVariant;
        // No view before hand-in shows a note, for either row.
        for (const ShowVariant variant : {ShowVariant::FirstPage, ShowVariant::Step, ShowVariant::Jump}) {
            QVERIFY(!examroom::questionPage(single, singleContent, variant)
                         .fragments.join(QString())
                         .contains(QStringLiteral("qvNote")));
            QVERIFY(!examroom::questionPage(matching, matchingContent, variant)
                         .fragments.join(QString())
                         .contains(QStringLiteral("qvNote")));
        }
        const QStringList review =
            examroom::questionPage(single, singleContent, ShowVariant::Review).fragments;
        // The review holds the review fragment as one whole fragment, with the tags escaped and
        // the emoji kept as typed.
        QVERIFY(review.contains(notes::reviewNoteFragment(note)));
        QVERIFY(review.join(QString()).contains(QStringLiteral("&lt;b&gt;别忘&lt;/b&gt; 🩺")));
        const QString matchingReview =
            examroom::questionPage(matching, matchingContent, ShowVariant::Review).fragments.join(QString());
        // Exactly one note box appears: the matching question without a note gets none.
        QCOMPARE(matchingReview.count(QStringLiteral("qvNote")), 1);
        QVERIFY(matchingReview.contains(notes::reviewNoteFragment(QStringLiteral("锰"))));
    }

    // The script literal holds every character as an escape outside plain ASCII, so nothing in a note
    // ends the string or the script.
    void scriptStringKeepsEverything() {
        QCOMPARE(notes::scriptString(QStringLiteral("a\"b\\c</script>")),
                 QStringLiteral("\"a\\u0022b\\u005cc\\u003c/script\\u003e\""));
        // Characters outside plain ASCII, including a line break and an ideograph, become
        // four-digit escapes.
        QCOMPARE(notes::scriptString(QStringLiteral("\n笔")), QStringLiteral("\"\\u000a\\u7b14\""));
        // A lone surrogate is kept as its own escape rather than being dropped or replaced.
        QCOMPARE(notes::scriptString(QString(QChar(char16_t(0xd800)))), QStringLiteral("\"\\ud800\""));
        // A single-quote break-out attempt lands inside the double-quoted escaped literal assigned
        // to text.
        const QString breakOut = QStringLiteral("'); run(); ('");
        QVERIFY(
            notes::showNoteScript(12, breakOut)
                .contains(QStringLiteral("var text = ") + notes::scriptString(breakOut) + QLatin1Char(';')));
    }
};

// Runs without a GUI application; the notes code is exercised with no window.
QTEST_GUILESS_MAIN(TestQuestionNotes)
#include "test_question_notes.moc"
