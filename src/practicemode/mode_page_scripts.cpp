/*
 * Builds the JavaScript text that the practice modes run in a built chapter page. Data goes in
 * only as JSON from QJsonDocument or as jsStringLiteral output, spliced into fixed function text
 * with a multi-argument QString::arg. That form fills all placeholders in one pass, so a "%"
 * inside inserted text is never taken as a placeholder. Each script is an immediately invoked
 * function whose return value is the script's result. judgedScript and reciteScript each embed the
 * markKey definition, so neither depends on another script having run first.
 */
#include "practicemode/mode_page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "study/page_script.h"

namespace quorvex::practicemode {

namespace {

QString jsonArray(const QStringList& texts) {
    // A compact JSON array of strings is also a valid JavaScript array literal, so it can be
    // passed straight in as an argument.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString jsonObject(const QHash<QString, QString>& texts) {
    QJsonObject object;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        object.insert(it.key(), it.value());
    }
    // A JSON object with string values serves the same way as a JavaScript object literal for the
    // lists argument.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString questionIdText(qint64 id) {
    return QString::number(id);
}

// The onclick text of a control that sends the judge command; the page's script reads that form
// (ty.js). Question ids are digits.
QString judgeClick() {
    return QStringLiteral("\"location.assign('http://%1\" + q + \"')\"").arg(QLatin1String(kJudgeCommand));
}

// Sets the text of an option (from its input to the line's end) in a span.qvKey, once.
const QString kMarkKey = QStringLiteral(
    "function markKey(e) {"
    " if (!e || (e.nextSibling && e.nextSibling.className === 'qvKey')) return;"
    " var key = document.createElement('span'); key.className = 'qvKey';"
    " while (e.nextSibling && e.nextSibling.nodeName !== 'BR') key.appendChild(e.nextSibling);"
    " e.parentNode.insertBefore(key, e.nextSibling);"
    "}");

}  // namespace

QString judgeModeScript(const QVector<practice::GradingGroup>& page) {
    QStringList ids;
    for (const practice::GradingGroup& group : page) {
        for (const practice::GradingQuestion& question : group.questions) {
            ids.append(questionIdText(question.id));
        }
    }
    // A question whose inputs named by its id are all radio buttons gets the command on each
    // option's click, and that question adds no button. Any other question gets one 确认 button,
    // placed in front of the parent of its 'xs' element. A question without that element is
    // skipped, and so is one that already has a 'qr' button, so running the script again adds
    // none. The script returns the number of buttons it added.
    return QStringLiteral(
               "(function (ids) {"
               " document.body.classList.add('qvJudge');"
               " var buttons = 0;"
               " ids.forEach(function (q) {"
               "  var click = %2;"
               "  var options = Array.prototype.filter.call(document.getElementsByName(q), function (e) {"
               "   return e.nodeName === 'INPUT'; });"
               "  if (options.length > 0 && options.every(function (e) { return e.type === 'radio'; })) {"
               "   options.forEach(function (e) { e.setAttribute('onclick', click); });"
               "   return;"
               "  }"
               "  var row = document.getElementById('xs' + q);"
               "  if (!row || document.getElementById('qr' + q)) return;"
               "  var confirm = document.createElement('input');"
               "  confirm.type = 'button'; confirm.id = 'qr' + q; confirm.className = 'qvConfirm';"
               "  confirm.value = '确认'; confirm.setAttribute('onclick', click);"
               "  row.parentNode.insertBefore(confirm, row.parentNode.firstChild);"
               "  ++buttons;"
               " });"
               " return buttons;"
               "})(%1);")
        .arg(jsonArray(ids), judgeClick());
}

QString judgedScript(qint64 questionId, bool correct, const QString& given, const QStringList& controlIds,
                     const QStringList& keyOptionIds) {
    // Only a wrong verdict carries the given answer, appended after the full-width space.
    const QString verdict =
        correct ? QStringLiteral("回答正确") : QStringLiteral("回答错误　您的答案：") + given;
    // Each element is looked up and skipped when absent, so a page lacking a control, button,
    // answer block or stem still gets the rest of the result. The verdict line goes in through
    // textContent.
    return QStringLiteral(
               "(function (q, right, verdict, controls, keys) {"
               " %6"
               " keys.forEach(function (id) { markKey(document.getElementById(id)); });"
               " controls.forEach(function (id) { var e = document.getElementById(id); if (e) e.disabled = "
               "true; });"
               " var confirm = document.getElementById('qr' + q); if (confirm) confirm.disabled = true;"
               " var block = document.getElementById('ansnote' + q);"
               " if (block) {"
               "  var line = document.createElement('div');"
               "  line.id = 'pd' + q; line.className = right ? 'qvVerdict qvRight' : 'qvVerdict qvWrong';"
               "  line.textContent = verdict;"
               "  block.parentNode.insertBefore(line, block);"
               "  block.style.display = 'block';"
               " }"
               " var toggle = document.getElementById('xs' + q); if (toggle) toggle.value = '隐藏答案';"
               " if (!right) { var stem = document.getElementById('fan' + q); if (stem) stem.style.color = "
               "'red'; }"
               " return true;"
               "})(%1, %2, %3, %4, %5);")
        .arg(study::jsStringLiteral(questionIdText(questionId)),
             correct ? QStringLiteral("true") : QStringLiteral("false"), study::jsStringLiteral(verdict),
             jsonArray(controlIds), jsonArray(keyOptionIds), kMarkKey);
}

QString reciteScript(const ReciteMarks& marks) {
    // Returns the number of ids passed in checked, which counts ids that were not found on the
    // page as well.
    return QStringLiteral(
               "(function (checked, lists, controls) {"
               " %4"
               " document.body.classList.add('qvRecite');"
               " checked.forEach(function (id) {"
               "  var e = document.getElementById(id); if (!e) return;"
               "  e.checked = true;"
               "  markKey(e);"
               " });"
               " Object.keys(lists).forEach(function (id) {"
               "  var e = document.getElementById(id); if (e) e.value = lists[id]; });"
               " controls.forEach(function (id) { var e = document.getElementById(id); if (e) e.disabled = "
               "true; });"
               " return checked.length;"
               "})(%1, %2, %3);")
        .arg(jsonArray(marks.checkedOptionIds), jsonObject(marks.listChoices), jsonArray(marks.controlIds),
             kMarkKey);
}

}  // namespace quorvex::practicemode
