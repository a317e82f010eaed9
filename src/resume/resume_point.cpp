/*
 * Stores where the candidate left off as one program option, "resume_point", holding a single line
 * "<view> <chapter> <question>". It also parses that line back and rejects anything malformed.
 * ClosingConnection wraps each read and write so the connection ends up closed. The two script
 * builders find the question at the top of the study page and scroll a given question there, both
 * relying on question stems having ids "fan" followed by the question id.
 */
#include "resume/resume_point.h"

#include <QStringList>
#include <exception>

#include "store/closing_connection.h"
#include "store/connection.h"
#include "store/program_options.h"

namespace quorvex::resume {

namespace {

const QString kOptionName = QStringLiteral("resume_point");

// Exercise leaves the switch and reaches the final return, which also catches any value not
// listed.
QString viewText(study::StudyView view) {
    switch (view) {
        case study::StudyView::Favourites:
            return QStringLiteral("favourites");
        case study::StudyView::WrongQuestions:
            return QStringLiteral("wrong");
        case study::StudyView::Exercise:
            break;
    }
    return QStringLiteral("exercise");
}

// An unknown view word gives nothing, which makes the whole line rejected.
std::optional<study::StudyView> viewFromText(const QString& text) {
    if (text == QLatin1String("exercise")) {
        return study::StudyView::Exercise;
    }
    if (text == QLatin1String("favourites")) {
        return study::StudyView::Favourites;
    }
    if (text == QLatin1String("wrong")) {
        return study::StudyView::WrongQuestions;
    }
    return std::nullopt;
}

}  // namespace

QString resumePointText(const ResumePoint& point) {
    return viewText(point.view) + u' ' + QString::number(point.chapterTreeId) + u' ' +
           QString::number(point.questionId);
}

std::optional<ResumePoint> resumePointFromText(const QString& text) {
    // Splitting on single spaces means a doubled space adds an empty part, so "exercise  12 5" has
    // four parts and is rejected.
    const QStringList parts = text.split(u' ');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const std::optional<study::StudyView> view = viewFromText(parts.at(0));
    bool chapterRead = false;
    bool questionRead = false;
    ResumePoint point;
    point.chapterTreeId = parts.at(1).toInt(&chapterRead);
    point.questionId = parts.at(2).toLongLong(&questionRead);
    // A chapter must be positive, but question 0 is accepted as "not scrolled to a question".
    // "wrong 12 0" parses; "exercise 0 5" does not.
    if (!view || !chapterRead || !questionRead || point.chapterTreeId <= 0 || point.questionId < 0) {
        return std::nullopt;
    }
    point.view = *view;
    return point;
}

std::optional<ResumePoint> readResumePoint(store::Connection& connection) {
    store::ClosingConnection closing(connection);
    try {
        return resumePointFromText(store::readProgramOption(connection, kOptionName));
    } catch (const std::exception&) {
        // A file that cannot be read is reported at start; the start page is then the first chapter.
        return std::nullopt;
    }
}

void writeResumePoint(store::Connection& connection, const ResumePoint& point) {
    store::ClosingConnection closing(connection);
    store::writeProgramOption(connection, kOptionName, resumePointText(point));
}

// Once one part reaches below the top, every later part is searched as well. The result is the id
// with its three-letter "fan" prefix removed, so "fan1234" gives "1234". Without parts, the whole
// body is searched.
QString questionAtTopScript() {
    // Long pages come in parts (div.qvPart); the parts are looked at in turn from the first one that
    // reaches below the top, so that only those are laid out.
    return QStringLiteral(
        "(function(){var d=document,p=d.querySelectorAll('div.qvPart'),s=[d.body||d.documentElement];"
        "if(p.length){s=[];for(var i=0;i<p.length;i++){if(s.length||p[i].getBoundingClientRect().bottom>0)"
        "s.push(p[i]);}}"
        "for(var k=0;k<s.length;k++){var q=s[k].querySelectorAll('[id^=\"fan\"]');"
        "for(var j=0;j<q.length;j++){if(q[j].getBoundingClientRect().bottom>0)return q[j].id.substring(3);}}"
        "return '';})();");
}

// The lookup uses the same "fan" prefix that questionAtTopScript strips. The script yields false
// when no such element exists.
QString scrollToQuestionScript(qint64 questionId) {
    return QStringLiteral(
               "(function(e){if(!e)return false;e.scrollIntoView({block:'start'});return true;})"
               "(document.getElementById('fan%1'));")
        .arg(questionId);
}

}  // namespace quorvex::resume
