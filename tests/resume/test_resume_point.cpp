// The stored place: what is written reads back, and text that is not a place is never trusted.

#include <QtTest>

#include "resume/resume_point.h"

using quorvex::resume::ResumePoint;
using quorvex::study::StudyView;

// Registers the optional type so a data column can hold "no point expected".
Q_DECLARE_METATYPE(std::optional<ResumePoint>)

class TestResumePoint : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsStoredText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ResumePoint>>("expected");
        // Wraps a view, chapter and question into an engaged optional for the expected column.
        const auto point = [](StudyView view, int chapter, qint64 question) {
            return std::optional<ResumePoint>(ResumePoint{view, chapter, question});
        };
        QTest::newRow("exercise") << "exercise 3 0" << point(StudyView::Exercise, 3, 0);
        QTest::newRow("favourites") << "favourites 140 2201" << point(StudyView::Favourites, 140, 2201);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. It reads back and
        // writes out unchanged only if the question is parsed as a 64-bit integer.
        QTest::newRow("wrong") << "wrong 7 9007199254740993"
                               << point(StudyView::WrongQuestions, 7, 9007199254740993LL);
        QTest::newRow("empty") << "" << std::optional<ResumePoint>();
        QTest::newRow("too short") << "exercise 3" << std::optional<ResumePoint>();
        QTest::newRow("too long") << "exercise 3 4 5" << std::optional<ResumePoint>();
        QTest::newRow("unknown view") << "chapter 3 4" << std::optional<ResumePoint>();
        // A caption split by spaces into three fields is still not a view name.
        QTest::newRow("caption is no view name") << "收 藏 试 题 3 4" << std::optional<ResumePoint>();
        QTest::newRow("chapter not a number") << "exercise x 4" << std::optional<ResumePoint>();
        // Chapter zero is refused, yet question zero is accepted in the first row.
        QTest::newRow("chapter zero") << "exercise 0 4" << std::optional<ResumePoint>();
        QTest::newRow("negative question") << "wrong 3 -4" << std::optional<ResumePoint>();
        // Two spaces leave an empty field, so the text is refused instead of being squeezed.
        QTest::newRow("double space") << "wrong  3 4" << std::optional<ResumePoint>();
    }
    void readsStoredText() {
        QFETCH(QString, text);
        QFETCH(std::optional<ResumePoint>, expected);
        const std::optional<ResumePoint> read = quorvex::resume::resumePointFromText(text);
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected) {
            // Accepted text must also round-trip: formatting the parsed point reproduces the input
            // exactly.
            QVERIFY(*read == *expected);
            QCOMPARE(quorvex::resume::resumePointText(*read), text);
        }
    }
};

QTEST_MAIN(TestResumePoint)
#include "test_resume_point.moc"
