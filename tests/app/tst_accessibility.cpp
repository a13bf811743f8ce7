// The window as assistive technology reads it: the names of its controls, and the find
// bar's count, named by what it shows.
#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "app/Unit1.h"

using namespace tarvo;

namespace {

// Returns the Name text from the widget's accessible interface, or "(none)" when it has no
// interface, so a missing interface fails a comparison with a readable value instead of a null
// pointer.
QString accessibleName(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsHaveNames();
    void countIsNamedByWhatItShows();

private:
    // Built anew by init for each test function and destroyed by cleanup, so each one starts from
    // an empty window.
    std::unique_ptr<TForm1> form_;
};

void AccessibilityTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->resize(900, 500);
    form_->show();
    // Waits for the window to be active so the key clicks sent later reach it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void AccessibilityTest::cleanup() {
    form_.reset();
}

void AccessibilityTest::controlsHaveNames() {
    const struct {
        QWidget* widget;
        const char* name;
        QAccessible::Role role;
    } controls[] = {
        {form_->SpeedButton1, "Open file", QAccessible::Button},
        {form_->SpeedButton2, "Paste", QAccessible::Button},
        {form_->FindBar1->Field(), "Find", QAccessible::EditableText},
        {form_->PathBar1->Field(), "Path", QAccessible::EditableText},
        {form_->Memo1, "Listing", QAccessible::EditableText},
    };
    for (const auto& control : controls) {
        QCOMPARE(accessibleName(control.widget), QString(control.name));
        QCOMPARE(QAccessible::queryAccessibleInterface(control.widget)->role(), control.role);
    }
    // The buttons keep their hints as descriptions.
    QAccessibleInterface* open = QAccessible::queryAccessibleInterface(form_->SpeedButton1);
    QCOMPARE(open->text(QAccessible::Description), QString("File"));
}

void AccessibilityTest::countIsNamedByWhatItShows() {
    // Takes the find bar's first QLabel child as the match count.
    auto* count = form_->FindBar1->findChild<QLabel*>();
    QVERIFY(count);
    QCOMPARE(accessibleName(count), QString("Matches"));
    form_->loadJson(u"{\"a\":\"Oslo\",\"b\":\"Bergen\",\"c\":\"OSLO\"}");
    // The walk gets up to 60 seconds to end, so the search runs over the whole tree.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Walking(), 60000);
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form_->FindBar1->Field(), "oslo");
    // "oslo" matches the values "Oslo" and "OSLO" but not "Bergen", which gives 2 matches with the
    // first one selected.
    QTRY_COMPARE(form_->FindBar1->CountText(), QString("1 of 2"));
    QCOMPARE(accessibleName(count), QString("Match 1 of 2"));
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Return);
    // Return moves on to the second match.
    QTRY_COMPARE(accessibleName(count), QString("Match 2 of 2"));
    QTest::keyClicks(form_->FindBar1->Field(), "x");
    // "oslox" matches nothing, so the count reads 0 of 0.
    QTRY_COMPARE(accessibleName(count), QString("Match 0 of 0"));
    QTest::keyClick(form_->FindBar1->Field(), Qt::Key_Escape);
    // A plain comparison: Escape gives the label back its resting name at once.
    QCOMPARE(accessibleName(count), QString("Matches"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
