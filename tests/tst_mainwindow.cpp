/*
 * Drives the real main window with simulated clicks, keys, drops and accessibility calls, then
 * checks what comes out: widget texts, the workspace behind them, tooltips, message boxes, the
 * clipboard and files on disk. main() settles the font and hands one test object to Qt Test, which
 * builds a window in init() and destroys it in cleanup() around each test row. A slot whose name
 * ends in _data fills the table that the slot of the same name reads with QFETCH and QTEST.
 * Commands that open a modal box or dialog block the simulated click until it closes, so whatever
 * is to answer it, a BoxCloser or a timer, has to be set up before the click. The application
 * object, its palette, the clipboard and the tooltip outlive a window, so tests that depend on
 * them set or reset them.
 */
#include "Application.h"
#include "BackgroundTasks.h"
#include "ChecksumFile.h"
#include "LongTextFields.h"
#include "MessageBoxes.h"
#include "ProgressDialog.h"
#include "SumveraConfig.h"
#include "TestFiles.h"
#include "WindowTest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace sumvera;

namespace {

// SHA-256 of the three bytes "abc", the content most tests write into their files. The digits are
// in lower case and computed hashes are compared with it exactly, so it also pins the case in
// which the program writes a hash.
const QString kAbcSha256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

// Tahoma, as the design has it; "-fallback-font" runs the same tests with
// the system's font instead, where nothing may be cut off either.
WindowFont gFont = WindowFont::Tahoma;

// Every named object the tests reach; init() checks that they exist, so
// that the helpers below can rely on them.
const char *const kNames[] = {"Label4", "ComboBox1", "Button1", "GroupBox1", "Label1", "Edit1", "SpeedButton1",
                              "sbGetCheckSum1", "Label5", "Edit2", "SpeedButton3", "GroupBox2", "Label2", "Edit3",
                              "SpeedButton2", "sbGetCheckSum2", "Label6", "Edit4", "SpeedButton4", "Panel1",
                              "cbCheckRegister", "Button3", "Label3", "MainMenu1", "N1"};

// Gives the text a user reads from a tooltip that may be plain or rich. The same Qt guess that
// decides how automatic text is displayed decides here whether to parse it. toPlainText() turns
// line breaks of the document into newlines and non-breaking spaces into ordinary ones, which is
// what lets a tip with several spaces in a row compare equal to the plain string.
QString renderedText(const QString &maybeRich)
{
    if (!Qt::mightBeRichText(maybeRich))
        return maybeRich;
    QTextDocument doc;
    doc.setHtml(maybeRich);
    return doc.toPlainText();
}

// A text without its white space: a tooltip wrapped after a space or a path
// separator, whatever the font's widths, compares equal to the text it shows.
QString withoutSpaces(QString text)
{
    // isSpace() is true for line breaks and non-breaking spaces too, so both ways of wrapping a
    // text vanish. The parameter is a copy, and the caller's string stays as it was.
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel, 0 to 1, is first taken out of the sRGB curve, linear near
    // black and a power above it, then weighted. The weights add up to 1, so black gives 0 and
    // white gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger luminance as the numerator makes the order of the two colours irrelevant.
    // Equal colours give 1, and black on white gives 1.05 / 0.05 = 21. The added 0.05 also keeps
    // the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A grey-on-dark palette for picturesReadInEveryPalette. Its disabled text has a contrast of about
// 3.5 against the window colour, and that figure sets how plain a disabled picture has to be
// there.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    // Has to come after the WindowText line: setColor() without a group writes the active,
    // inactive and disabled groups together, and would overwrite this grey if it ran later.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x8a, 0x8a));
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return p;
}

// One colour for the surfaces and the opposite one for the texts, so enabled text reaches the full
// ratio of 21. Disabled text gets a grey of its own, set last because the loop over the text roles
// writes the disabled group as well.
QPalette highContrast(bool dark)
{
    QPalette p;
    const QColor back = dark ? Qt::black : Qt::white;
    const QColor ink = dark ? Qt::white : Qt::black;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, back);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, ink);
    p.setColor(QPalette::Disabled, QPalette::WindowText, dark ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x60, 0x60, 0x60));
    return p;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. For each test it calls the _data slot once, then init(), the test and cleanup() for
// each row. A QVERIFY or QCOMPARE that fails returns from the function it stands in, so lines
// after it do not run, while cleanup() still does.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The window under test, made in init() and destroyed in cleanup(). It is null while a _data
    // slot runs, so those slots must not use the helpers below. Pointers to its children, such as
    // those child() returns, die with it.
    std::unique_ptr<ScriptedMain> w;

    // Searches the whole tree of children by object name, so nesting in a group box or panel does
    // not matter. The result is null when nothing has that name or when the object is not a T;
    // init() vouches for the names in kNames alone.
    template<typename T = QWidget>
    T *child(const QString &name)
    {
        return w->findChild<T *>(name);
    }
    // Fields 1 and 3 hold the paths of file 1 and file 2, fields 2 and 4 their hashes. The helper
    // is meant for 1 to 4; another number finds nothing and gives null.
    QLineEdit *edit(int n) { return child<QLineEdit>(QStringLiteral("Edit%1").arg(n)); }
    QLabel *result() { return child<QLabel>(QStringLiteral("Label3")); }
    // Null as long as no window of that name exists; it is not among the names init() checks.
    // Tests that open it therefore test the pointer before they ask whether it is visible.
    QDialog *explanationWindow() { return child<QDialog>(QStringLiteral("ExplanationWindow")); }
    // Reads the text field without a null check, so call it once the explanation window has been
    // opened. Plain text is taken so that it can be compared directly with the explanation in the
    // workspace.
    QString explanationText()
    {
        return child<QTextEdit>(QStringLiteral("explanationText"))->toPlainText();
    }
    QComboBox *combo() { return child<QComboBox>(QStringLiteral("ComboBox1")); }
    // isEnabled() is also false when a parent widget is disabled, so this tells whether the user
    // could use the control, not just the control's own flag.
    bool enabled(const char *name) { return child(QString::fromLatin1(name))->isEnabled(); }
    // Clicks the middle of a widget and returns when the command behind it has ended, including a
    // modal box or a hash under way. A disabled widget would swallow the click and the test would
    // fail later for an unrelated reason, so that is reported here with the widget's name. The
    // check returns from this helper only: the calling test goes on, although it is already marked
    // as failed.
    void click(const char *name)
    {
        QWidget *widget = child(QString::fromLatin1(name));
        QVERIFY2(widget->isEnabled(), name);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

private Q_SLOTS:
    // Runs once before the first window exists. gFont must have its final value by then, which is
    // why main() reads its own switch before it calls qExec().
    void initTestCase() { setUpApplication(gFont); }

    // Gives each row a new window in its start state. Keyboard focus and shortcuts work in an
    // active window only, so the test waits for activation before it sends anything. If a check
    // fails here, Qt Test skips the test function itself, and the helpers are not used on a window
    // that lacks a named child.
    void init()
    {
        w = std::make_unique<ScriptedMain>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (const char *name : kNames)
            QVERIFY2(w->findChild<QObject *>(QString::fromLatin1(name)), name);
    }
    // Runs after failed tests as well. The palette belongs to the application and not to the
    // window, so without the reset the dark or high-contrast colours of one row would carry over
    // into the next test.
    void cleanup()
    {
        w.reset();
        QApplication::setPalette(QPalette());
    }

    // The design as a table: one row per widget, with position and size in pixels relative to the
    // parent named in the row. An empty text means that there is no caption to compare, as for the
    // fields and the buttons that carry a picture.
    void layoutAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parent");
        QString parent;
        // The lambda reads parent by reference at the time of the call, so an assignment to parent
        // holds for the rows after it until the next assignment. A row moved past such a line gets
        // another expected parent. The row's name in the test log is the object name itself.
        auto row = [&parent](const char *name, int x, int y, int width, int height, const QString &text = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, width, height) << text << parent;
        };
        parent = QStringLiteral("centralwidget");
        row("Label4", 22, 8, 121, 13, QStringLiteral("Использовать алгоритм"));
        row("ComboBox1", 22, 27, 145, 21);
        row("Button1", 468, 25, 75, 25, QStringLiteral("Очистить"));
        row("GroupBox1", 8, 64, 553, 129, QStringLiteral("Файл 1"));
        parent = QStringLiteral("GroupBox1");
        row("Label1", 14, 21, 80, 13, QStringLiteral("Путь до файла:"));
        row("Edit1", 14, 40, 463, 21);
        row("SpeedButton1", 483, 39, 23, 22);
        row("sbGetCheckSum1", 512, 39, 23, 22);
        row("Label5", 14, 71, 56, 13, QStringLiteral("hash-сумма"));
        row("Edit2", 14, 90, 492, 21);
        row("SpeedButton3", 512, 89, 23, 22);
        parent = QStringLiteral("centralwidget");
        row("GroupBox2", 8, 199, 553, 130, QStringLiteral("Файл 2"));
        parent = QStringLiteral("GroupBox2");
        row("Label2", 14, 21, 80, 13, QStringLiteral("Путь до файла:"));
        row("Edit3", 14, 40, 463, 21);
        row("SpeedButton2", 483, 39, 23, 22);
        row("sbGetCheckSum2", 512, 39, 23, 22);
        row("Label6", 14, 69, 56, 13, QStringLiteral("hash-сумма"));
        row("Edit4", 14, 90, 492, 21);
        row("SpeedButton4", 512, 89, 23, 22);
        parent = QStringLiteral("centralwidget");
        // The panel ends where the window's content ends: 338 + 69 = 407 pixels down and 571
        // across, the size windowFrame() expects of the central widget. A change here has to be
        // made there too.
        row("Panel1", 0, 338, 571, 69);
        parent = QStringLiteral("Panel1");
        row("cbCheckRegister", 22, 1, 123, 17, QStringLiteral("Учитывать регистр"));
        row("Button3", 22, 32, 75, 25, QStringLiteral("Сравнить"));
        row("Label3", 322, 21, 116, 13, QStringLiteral("Результат сравнения: "));
    }
    // The real widgets' geometry against the design: exact (within a pixel)
    // with Tahoma; with another font, captions may only grow, and nothing is
    // cut off.
    void layoutAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget *widget = child(name);
        QVERIFY(widget);
        QTEST(widget->parentWidget()->objectName(), "parent");
        // The position is compared exactly whatever the font. Only sizes get any tolerance below,
        // so a wider caption may grow to the right but may not push its neighbours away.
        QCOMPARE(widget->pos(), geometry.topLeft());
        QString shown;
        // Labels, buttons of all kinds and group boxes keep their caption in different properties.
        // For another widget, such as an edit field or the panel, shown stays empty; those rows
        // have no expected text and the comparison is skipped.
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        if (!text.isEmpty())
            QCOMPARE(shown, text);
        if (gFont == WindowFont::Tahoma) {
            QVERIFY2(QApplication::font().family() == QLatin1String("Tahoma"),
                     "Tahoma was not found (Debian: apt-get install fonts-wine)");
            // A label is as wide as the design says, or as its text needs
            // where this Tahoma draws a caption wider than the design's.
            // The same for the check box, whose box the style draws.
            const bool grows = qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget);
            // Example: Label4 is 121 pixels wide in the design. If its text needs 124 here, 124 is
            // expected and 123 to 125 pass; if it needs 118, the design's 121 stays. For widgets
            // that do not grow, such as Edit1 with 463, the design's width is the expectation as
            // it stands.
            const int width = grows ? std::max(geometry.width(), widget->sizeHint().width()) : geometry.width();
            QVERIFY2(std::abs(widget->width() - width) <= 1 && std::abs(widget->height() - geometry.height()) <= 1,
                     qPrintable(QStringLiteral("%1 by %2").arg(widget->width()).arg(widget->height())));
        } else {
            // With the system's font the design's width is a lower limit, while the height must
            // still match to the pixel. Label3, the result line, is exempt from the height
            // comparison and is held only to the height of its font further down.
            QVERIFY(widget->width() >= geometry.width());
            if (name != QLatin1String("Label3"))
                QCOMPARE(widget->height(), geometry.height());
        }
        // Nothing is cut off, whatever the font.
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget))
            QVERIFY2(widget->width() >= widget->sizeHint().width(), "the caption is cut off");
        else if (qobject_cast<QPushButton *>(widget))
            QVERIFY2(widget->width() > widget->fontMetrics().horizontalAdvance(text) + 8, "the caption is cut off");
        // A caption needs at least the font's own height. For rows without a text there is nothing
        // to be cut off, so the check is left out.
        if (!text.isEmpty())
            QVERIFY2(widget->height() >= widget->fontMetrics().height(), "the caption is cut off");
    }

    // What belongs to the window as a whole: fixed size, title bar buttons, place on the screen,
    // title, the help menu, and the tooltips and pictures of the small buttons.
    void windowFrame()
    {
        QCOMPARE(w->centralWidget()->size(), QSize(571, 407));
        QCOMPARE(w->minimumSize(), w->maximumSize()); // not resizable
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Compares the centre of the window with its frame against the centre of the usable screen
        // area. An odd number of spare pixels cannot be halved, so a total of 2 pixels, across and
        // down added together, is let through.
        const QPoint offCentre = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "not centred on the screen");
        QCOMPARE(w->windowTitle(), QStringLiteral("Sumvera v.0.1.0 :: ") + QStringLiteral(SUMVERA_WEBSITE));
        auto *menu = child<QMenu>(QStringLiteral("N1"));
        QCOMPARE(menu->title(), QStringLiteral("Справка"));
        // value(0) gives a null pointer when the menu bar has no entry, so the comparison fails
        // with a message instead of reading outside the list.
        QCOMPARE(child<QMenuBar>(QStringLiteral("MainMenu1"))->actions().value(0), menu->menuAction());
        QCOMPARE(menu->actions().value(0)->objectName(), QStringLiteral("N2"));
        QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("О программе..."));
        QStringList tips;
        for (const char *name : {"SpeedButton1", "SpeedButton2", "sbGetCheckSum1", "sbGetCheckSum2"})
            tips << child(QString::fromLatin1(name))->toolTip();
        QCOMPARE(tips, (QStringList{QStringLiteral("Выбрать файл"), QStringLiteral("Выбрать файл"),
                                    QStringLiteral("Получить Hash файла"), QStringLiteral("Получить Hash файла")}));
        // These six buttons must not take the focus: startStateAndTabOrder() expects a round of
        // eight controls without them, and keyboardShortcuts() covers their commands by keys
        // instead.
        for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "sbGetCheckSum1", "sbGetCheckSum2"}) {
            QToolButton *button = child<QToolButton>(QString::fromLatin1(name));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->iconSize(), QSize(16, 16));
            QVERIFY2(!button->icon().isNull(), name);
        }
    }

    void startStateAndTabOrder()
    {
        QVERIFY(w->workspace() == Workspace()); // what the controls show is what the commands see
        // No algorithm is chosen at the start. This is a state of its own: saving is unavailable
        // in it, and computing a hash ends in a warning.
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->count(), 3);
        QStringList entries;
        for (int i = 0; i < combo()->count(); ++i)
            entries << combo()->itemText(i);
        // The order matters beyond this test, because other tests select by position: 0 is SHA256,
        // 1 is SHA1 and 2 is MD5.
        QCOMPARE(entries, (QStringList{QStringLiteral("SHA256"), QStringLiteral("SHA1"), QStringLiteral("MD5")}));
        QVERIFY(!combo()->isEditable());
        QCOMPARE(QApplication::focusWidget(), edit(1));
        edit(2)->setText(QStringLiteral("a")); // a disabled button takes no focus
        edit(4)->setText(QStringLiteral("b"));
        QStringList order;
        // Records the widget that has the focus before it presses Tab there, so the first entry is
        // the field focused at the start. Eight names are collected; where the eighth Tab leads is
        // not looked at.
        for (int i = 0; i < 8; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
                                     QStringLiteral("Button3"), QStringLiteral("cbCheckRegister"), QStringLiteral("ComboBox1"),
                                     QStringLiteral("Button1")}));
    }

    // Both stored lines begin with a name and a colon of 7 characters in total, followed by 64
    // digits, which is what mid(7, 64) in the test relies on. One row has the name in small
    // letters and the other has the digits in capitals, so neither case may matter when the line
    // is loaded or, with the case flag off, compared.
    void loadStoredChecksumHashAndCompare_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("identical") << QByteArray("SHA256:") + kAbcSha256.toUpper().toLatin1() + "\r\n" << QStringLiteral("Результат сравнения: Идентичны");
        QTest::newRow("different") << QByteArray("sha256:") + QByteArray(64, '0') + "\r\n" << QStringLiteral("Результат сравнения: Разные");
    }
    // Follows the main path of use: choose a file, accept the checksum stored beside it, compute,
    // compare. The file goes into the slot whose button was clicked and the stored checksum into
    // the other one, so that the two can be compared straight away.
    void loadStoredChecksumHashAndCompare()
    {
        QFETCH(QByteArray, stored);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.iso"), QByteArray("abc"));
        dir.write(QStringLiteral("data.iso.checksum"), stored);
        // The answer to the file choice is set beforehand, and no dialog is operated in this test.
        // The question about the stored checksum is recorded in asked instead of being clicked
        // away.
        w->file = data;
        click("SpeedButton1");
        QCOMPARE(w->asked, QStringList{QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?")});
        QCOMPARE(edit(1)->text(), data);
        QCOMPARE(edit(2)->text(), QString());
        QCOMPARE(edit(3)->text(), data + QStringLiteral(".checksum"));
        QCOMPARE(edit(4)->text(), QString::fromLatin1(stored.mid(7, 64)));
        QCOMPARE(combo()->currentText(), QStringLiteral("SHA256"));
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения:"));
        // Slot 2 now has a path, a hash and an algorithm, yet computing and saving are off for it,
        // since its path names the checksum file itself. Comparing is off for a different reason:
        // field 2 is still empty.
        QVERIFY(!enabled("sbGetCheckSum2"));
        QVERIFY(!enabled("SpeedButton4"));
        QVERIFY(!enabled("Button3"));

        click("sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), kAbcSha256);
        click("Button3");
        QTEST(result()->text(), "verdict");
        // The verdict is longer than the bare caption, so the label has to grow when its text
        // changes, not just when the window is built.
        QVERIFY(result()->width() >= result()->sizeHint().width());
    }

    // The way without a stored checksum: type a path, choose an algorithm, compute, save. The path
    // is typed key by key, so the availability of the buttons has to follow ordinary editing as
    // well as setText().
    void computeSaveAndCheckTheBytes()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.bin"), QByteArray("abc"));
        QTest::keyClicks(edit(1), data);
        QVERIFY(!enabled("SpeedButton3")); // no hash, no algorithm yet
        combo()->setCurrentIndex(2);
        click("sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        click("SpeedButton3");
        // The stored format to the byte: algorithm, colon, digits without a space, then CR LF on
        // each platform. This is the form loadStoredChecksumHashAndCompare() feeds in, so a change
        // here affects files already saved.
        QCOMPARE(TestFolder::read(data + QStringLiteral(".checksum")), QByteArray("MD5:900150983cd24fb0d6963f7d28e17f72\r\n"));
        QVERIFY(w->asked.isEmpty()); // saved silently
    }

    // The rows pin three separate conditions. Computing needs a path that is not just spaces, but
    // no algorithm; comparing needs both hashes; saving needs path, hash and algorithm together.
    // In the row with spaces the path counts as none for computing and saving, while comparing
    // does not look at it.
    void availability_data()
    {
        QTest::addColumn<QString>("path1");
        QTest::addColumn<QString>("hash1");
        QTest::addColumn<QString>("hash2");
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<bool>("compute");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("compare");
        QTest::newRow("empty") << QString() << QString() << QString() << -1 << false << false << false;
        QTest::newRow("spaces") << QStringLiteral("   ") << QStringLiteral("a") << QStringLiteral("b") << 0 << false << false << true;
        QTest::newRow("path, no algorithm") << QStringLiteral("/f") << QStringLiteral("a") << QString() << -1 << true << false << false;
        QTest::newRow("ready") << QStringLiteral("/f") << QStringLiteral("a") << QStringLiteral(" b") << 1 << true << true << true;
    }
    void availability()
    {
        QFETCH(QString, path1);
        QFETCH(QString, hash1);
        QFETCH(QString, hash2);
        QFETCH(int, algorithm);
        edit(1)->setText(path1);
        edit(2)->setText(hash1);
        edit(4)->setText(hash2);
        combo()->setCurrentIndex(algorithm);
        QTEST(enabled("sbGetCheckSum1"), "compute");
        QTEST(enabled("SpeedButton3"), "save");
        QTEST(enabled("Button3"), "compare");
        // The second slot's buttons follow their own texts only.
        QCOMPARE(enabled("sbGetCheckSum2"), false);
        QCOMPARE(enabled("SpeedButton4"), false);
        // Choosing a file and clearing stay available in each of these rows, including the one
        // where everything is empty.
        QVERIFY(enabled("SpeedButton1") && enabled("SpeedButton2") && enabled("Button1"));
    }

    // The tooltip names the file the save writes, exactly: spaces kept,
    // markup shown as written, on one line where it fits the screen.
    void saveTooltipFollowsThePath_data()
    {
        // Without a path the tip is the bare caption, with no colon and no suffix. Three spaces,
        // on the other hand, are shown as a path, although computing and saving treat them as
        // empty: the tip repeats the field literally. The markup row has to show its tags as
        // characters.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tip");
        QTest::newRow("empty") << QString() << QStringLiteral("Сохранение результата в файл");
        QTest::newRow("path") << QStringLiteral("/a/b.iso") << QStringLiteral("Сохранение результата в файл: /a/b.iso.checksum");
        QTest::newRow("three spaces") << QStringLiteral("   ") << QStringLiteral("Сохранение результата в файл:    .checksum");
        QTest::newRow("two spaces inside") << QStringLiteral("/a  b") << QStringLiteral("Сохранение результата в файл: /a  b.checksum");
        QTest::newRow("markup is text") << QStringLiteral("<b>x</b>  y.bin") << QStringLiteral("Сохранение результата в файл: <b>x</b>  y.bin.checksum");
        QTest::newRow("ordinary long path") << QStringLiteral("/home/user/Загрузки/debian-12.5.0-amd64-netinst.iso")
                                            << QStringLiteral("Сохранение результата в файл: /home/user/Загрузки/debian-12.5.0-amd64-netinst.iso.checksum");
    }
    void saveTooltipFollowsThePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, tip);
        edit(3)->setText(path);
        QWidget *button = child(QStringLiteral("SpeedButton4"));
        // The help event is sent directly, so the test does not have to hover and wait for Qt's
        // delay. Field 4 is empty, so the button is disabled here; the tip has to come up
        // nonetheless.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(renderedText(QToolTip::text()), tip);
        // One line: the tooltip is as wide as its text.
        QLabel *label = nullptr;
        // Qt offers no access to the tooltip's window, so it is found by the object name Qt gives
        // it. A tip from an earlier row may still exist for a moment, and the visibility check
        // keeps the search from taking that one.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                label = qobject_cast<QLabel *>(top);
        }
        QVERIFY(label);
        // Less than two line spacings high and at least as wide as the text together mean one
        // unbroken line. Either check alone would let through a tip that was wrapped or one that
        // was cut.
        QVERIFY2(label->height() < 2 * label->fontMetrics().lineSpacing(),
                 qPrintable(QStringLiteral("%1 by %2").arg(label->width()).arg(label->height())));
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(tip));
        // The tooltip belongs to the application, so it is taken down here; otherwise the next row
        // could read this one's text.
        QToolTip::hideText();
    }

    // A path longer than the screen is wide breaks, after a separator.
    void tooltipOfAPathWiderThanTheScreen()
    {
        // Forty folder names make 310 characters: ten of 7 and thirty of 8, each including its
        // separator.
        QString path;
        for (int i = 0; i < 40; ++i)
            path += QStringLiteral("/папка%1").arg(i);
        const QString text = toolTipText(saveHint(Workspace(), SlotId::One) + QStringLiteral(": ") + path, w.get());
        const QStringList lines = renderedText(text).split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 1);
        const QFontMetrics metrics(QToolTip::font());
        // Measured with the tooltip's own font. A line break may come only behind a separator, so
        // each line but the last has to end with one.
        for (const QString &line : lines) {
            QVERIFY(metrics.horizontalAdvance(line) <= w->screen()->availableGeometry().width());
            QVERIFY(line.endsWith(QLatin1Char('/')) || line == lines.last());
        }
        // Taking out the line breaks must give back the text to the character: wrapping may insert
        // breaks but may not swallow or add anything else.
        QCOMPARE(renderedText(text).remove(QLatin1Char('\n')), saveHint(Workspace(), SlotId::One) + QStringLiteral(": ") + path);
    }

    // Clearing is not a return to the start state. The four fields and the result line become
    // empty, but the algorithm becomes SHA256, where a new window has none, and the case check box
    // keeps its setting.
    void clearKeepsTheCaseFlag()
    {
        edit(1)->setText(QStringLiteral("a"));
        edit(4)->setText(QStringLiteral("b"));
        QTest::mouseClick(child<QCheckBox>(QStringLiteral("cbCheckRegister")), Qt::LeftButton);
        QVERIFY(w->workspace().caseSensitive);
        click("Button1");
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(edit(n)->text(), QString());
        QCOMPARE(result()->text(), QString());
        QCOMPARE(combo()->currentText(), QStringLiteral("SHA256"));
        QVERIFY(child<QCheckBox>(QStringLiteral("cbCheckRegister"))->isChecked());
    }

    // A hash of any length is kept whole: a field that cut it would let a
    // comparison judge only its start.
    void hashFieldsTakeAnyLength()
    {
        // Two texts of 40000 characters that differ in the last one alone. A QLineEdit left at its
        // default maximum of 32767 characters would cut both to the same text and the comparison
        // would find them identical.
        const QString long1 = QString(40000, QLatin1Char('a'));
        const QString long2 = QString(39999, QLatin1Char('a')) + QLatin1Char('b');
        edit(2)->setText(long1);
        edit(4)->setText(long2);
        QCOMPARE(w->workspace().slot(SlotId::One).hash.size(), 40000);
        QCOMPARE(edit(4)->text(), long2);
        click("Button3");
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
    }

    // A text of millions of characters pasted into a field is kept whole and
    // compared whole; the field shows its beginning and length instead of
    // laying it all out (bench/sumvera-paste-speed measures how quickly).
    void longTextsAreKeptWholeAndShownShort()
    {
        // Twice the limit plus the 10 characters of "<b>end</b>", which makes the 200 010 that the
        // summary below has to state. The tags at the end show that the text is taken literally,
        // not as markup.
        const QString pasted = QString(2 * LongTextFields::kLongText, QLatin1Char('f')) + QStringLiteral("<b>end</b>");
        QApplication::clipboard()->setText(pasted);
        edit(2)->setFocus();
        QTest::keyClick(edit(2), Qt::Key_V, Qt::ControlModifier);
        // Two places must hold the whole text, the workspace and the field's own text(). The
        // summary is for display and may not find its way into either.
        QCOMPARE(w->workspace().slot(SlotId::One).hash, pasted);
        QCOMPARE(edit(2)->text(), pasted);
        QVERIFY(LongTextFields::isLong(edit(2)));
        // The summary is a label inside the field. The pointer is used again near the end of the
        // test, so the label has to be hidden, not deleted, when the field goes back to a short
        // text.
        auto *summary = edit(2)->findChild<QLabel *>(QStringLiteral("longTextSummary"));
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->textFormat(), Qt::PlainText);
        // The beginning as far as it fits, and the length always in view.
        QVERIFY2(summary->text().startsWith(QStringLiteral("fff")), qPrintable(summary->text()));
        QVERIFY2(summary->text().endsWith(QStringLiteral("… — 200\u00a0010 знаков")), qPrintable(summary->text()));
        // The start of the text is shortened until start and length fit together, so the label
        // does not cut off the number at its end.
        QVERIFY(summary->fontMetrics().horizontalAdvance(summary->text()) <= summary->width());
        QVERIFY(QAccessible::queryAccessibleInterface(edit(2))
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Текст, 200\u00a0010 знаков; показано начало: fff")));
        // To a screen reader it stays a text field (not a password field), whose
        // text is its beginning and its length; a short text is itself again.
        const auto spoken = [this](int n) {
            // The interface is asked for anew on each call. Its text interface and its value must
            // tell the same thing: for a long text the shortened start with the length, for a
            // short one the text itself.
            QAccessibleInterface *field = QAccessible::queryAccessibleInterface(edit(n));
            QVERIFY(field->role() == QAccessible::EditableText && !field->state().passwordEdit && field->state().editable);
            QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()),
                     field->text(QAccessible::Value));
        };
        spoken(2);
        QVERIFY2(QAccessible::queryAccessibleInterface(edit(2))->text(QAccessible::Value).startsWith(QStringLiteral("fffff"))
                     && QAccessible::queryAccessibleInterface(edit(2))
                            ->text(QAccessible::Value)
                            .endsWith(QStringLiteral("… — 200\u00a0010 знаков")),
                 qPrintable(QAccessible::queryAccessibleInterface(edit(2))->text(QAccessible::Value)));

        // Compared whole: one character more on the other side differs.
        edit(4)->setText(pasted + QLatin1Char('!'));
        click("Button3");
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
        edit(4)->setText(pasted);
        click("Button3");
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Идентичны"));

        // What the field does not draw it still copies.
        QApplication::clipboard()->clear();
        // The clipboard was emptied just before; otherwise the text pasted at the beginning would
        // still be in it and the copy would seem to work without doing anything.
        edit(2)->selectAll();
        QTest::keyClick(edit(2), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), pasted);

        // A screen reader may edit it as any field, and set it whole.
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(edit(2));
        QVERIFY(field->editableTextInterface());
        // A position given by a screen reader refers to the shortened text it hears, yet the
        // insertion has to land in the whole one. At position 0 the two agree, and the workspace
        // must hold the new character followed by the entire old text.
        field->editableTextInterface()->insertText(0, QStringLiteral("0"));
        QCOMPARE(w->workspace().slot(SlotId::One).hash, QLatin1Char('0') + pasted);
        field->setText(QAccessible::Value, QStringLiteral("abc"));
        QCOMPARE(edit(2)->text(), QStringLiteral("abc"));
        QCOMPARE(w->workspace().slot(SlotId::One).hash, QStringLiteral("abc"));
        QVERIFY(!LongTextFields::isLong(edit(2)));
        edit(2)->setText(pasted);
        field = QAccessible::queryAccessibleInterface(edit(2));
        // characterCount() counts the text as spoken, which is far shorter than the real one.
        // Replacing that full range has to replace the whole text, so "d" is left and not "d" with
        // a remainder of some 200 000 characters.
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), QStringLiteral("d"));
        QCOMPARE(w->workspace().slot(SlotId::One).hash, QStringLiteral("d"));
        edit(2)->setText(pasted);
        edit(2)->setFocus();
        edit(2)->selectAll();

        // Typed over, it is an ordinary field again, and a short paste keeps
        // the field's own undo.
        QTest::keyClick(edit(2), Qt::Key_X);
        // A key pressed with everything selected replaces the long text as in any field. The field
        // then leaves its shortened display, and the accessible value is the short text again.
        QCOMPARE(edit(2)->text(), QStringLiteral("x"));
        QVERIFY(!LongTextFields::isLong(edit(2)));
        QVERIFY(!summary->isVisible());
        spoken(2);
        QCOMPARE(QAccessible::queryAccessibleInterface(edit(2))->text(QAccessible::Value), QStringLiteral("x"));
        QApplication::clipboard()->setText(QStringLiteral("yz"));
        QTest::keyClick(edit(2), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit(2)->text(), QStringLiteral("xyz"));
        // One undo step takes back the paste alone: "xyz" becomes "x" again and not empty. The
        // workspace has to follow an undo as it follows typing.
        QTest::keyClick(edit(2), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit(2)->text(), QStringLiteral("x"));
        QCOMPARE(w->workspace().slot(SlotId::One).hash, QStringLiteral("x"));
    }

    // With realBoxes set, the warning appears as a real message box. The path does not have to
    // exist, because the choice of algorithm is checked before the file is opened.
    void noAlgorithmWarnsAndFocusesTheSelector()
    {
        w->realBoxes = true;
        edit(1)->setText(QStringLiteral("/whatever"));
        SeenBox seen;
        // The closer has to exist before the click, since the click does not return while the box
        // is open. It presses the given button and leaves in seen what the box showed.
        BoxCloser closer(QMessageBox::Ok, seen);
        click("sbGetCheckSum1");
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.text, QStringLiteral("Не указан алгоритм"));
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("ОК")}); // Cyrillic, as Russian Windows writes it
        // After the warning the focus is on the control that has to be set next, so the user can
        // choose an algorithm with the keyboard at once. The hash field is left untouched.
        QCOMPARE(w->focusWidget(), combo());
        QCOMPARE(edit(2)->text(), QString());
    }

    void realQuestionBox_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
    }
    // The same question as in loadStoredChecksumHashAndCompare(), but with the real box and from
    // the second slot, so the stored hash belongs in field 2. The stored text is loaded as it
    // stands, with its tags, although it is not made of hex digits.
    void realQuestionBox()
    {
        QFETCH(QMessageBox::StandardButton, press);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d"), QByteArray("abc"));
        dir.write(QStringLiteral("d.checksum"), QByteArray("MD5:<b>stored</b>\r\n"));
        w->file = data;
        w->realBoxes = true;
        SeenBox seen;
        BoxCloser closer(press, seen);
        click("SpeedButton2");
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.text, QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?"));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        QFETCH(bool, loaded);
        QCOMPARE(edit(2)->text(), loaded ? QStringLiteral("<b>stored</b>") : QString());
        // The answer decides about the stored checksum only. The chosen file is taken after "No"
        // as well as after "Yes".
        QCOMPARE(edit(3)->text(), data);
    }

    void aboutBox()
    {
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen);
        // trigger() returns when the box has been closed, so seen is filled by the next line.
        // realBoxes is not set here: the about box comes up as a real one without it.
        child<QMenu>(QStringLiteral("N1"))->actions().value(0)->trigger();
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.text.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Sumvera"), QStringLiteral("Версия 0.1.0"), QString(), QStringLiteral(SUMVERA_WEBSITE),
                              QStringLiteral(SUMVERA_EMAIL), QString(), QStringLiteral("© " SUMVERA_COPYRIGHT)}));
    }

    // Qt's own texts (its file dialog, its context menus, its buttons) are
    // Russian wherever the program runs: the translation is built in.
    void qtOwnTextsAreRussian_data()
    {
        // The English texts are lookup keys and have to match Qt's source strings to the
        // character, with the ampersand and the colon. Each is looked up in the context of the
        // class that uses it.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::newRow("file dialog: Look in") << QStringLiteral("QFileDialog") << QStringLiteral("Look in:");
        QTest::newRow("file dialog: Files of type") << QStringLiteral("QFileDialog") << QStringLiteral("Files of type:");
        QTest::newRow("file dialog: Open") << QStringLiteral("QFileDialog") << QStringLiteral("&Open");
        QTest::newRow("My Computer") << QStringLiteral("QFileSystemModel") << QStringLiteral("My Computer");
        QTest::newRow("field menu: Copy") << QStringLiteral("QLineEdit") << QStringLiteral("&Copy");
        QTest::newRow("button: Cancel") << QStringLiteral("QPlatformTheme") << QStringLiteral("Cancel");
    }
    void qtOwnTextsAreRussian()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
        // translate() gives back the English key when there is no translation. Looking for a
        // single Cyrillic letter is therefore enough to tell the two cases apart, and the test
        // does not depend on Qt's exact wording.
        const QString shown = QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData());
        QVERIFY2(shown.contains(cyrillic), qPrintable(shown));
    }
    // The window's own file dialog, as the user sees it, then cancelled.
    void fileDialogIsRussian()
    {
        QStringList texts;
        QTimer poll;
        // The dialog runs its own event loop inside chooseThroughTheDialog(), so the test cannot
        // go on after the call that opens it. The timer fires inside that loop, reads the texts as
        // soon as the dialog is the active modal window, stops itself and cancels.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                texts << dialog->findChild<QLabel *>(QLatin1String(name))->text();
            for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
                texts << button->text();
            dialog->reject();
        });
        poll.start(20);
        // A cancelled dialog gives an empty optional. The five texts expected next are the three
        // labels and the two buttons; a smaller number would mean that the dialog was not read.
        QVERIFY(!w->chooseThroughTheDialog());
        QCOMPARE(texts.size(), 5);
        static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
        for (const QString &text : texts)
            QVERIFY2(text.contains(cyrillic), qPrintable(text));
    }

    // The file-name field of the dialog names one file: quotes in it are
    // part of the name (Qt's dialog read them as a list, and a"b".bin gave
    // the file b), or, around the whole text, quote one name that exists.
    void typedNameIsTheFileTaken_data()
    {
        QTest::addColumn<QStringList>("files"); // in the dialog's folder
        QTest::addColumn<QString>("typed");     // %1: the folder
        QTest::addColumn<QString>("taken");     // empty: refused, with Qt's message
        // The name in the second entry contains the name of the first between quotes. If quotes
        // were read as a list separator, typing the second name would choose the file b, which
        // exists, and the mistake would look like success.
        const QStringList b{QStringLiteral("b"), QStringLiteral("a\"b\".bin")};
        QTest::newRow("quotes inside a name") << b << QStringLiteral("a\"b\".bin") << QStringLiteral("a\"b\".bin");
        QTest::newRow("quotes inside, as a full path") << b << QStringLiteral("%1/a\"b\".bin") << QStringLiteral("a\"b\".bin");
        QTest::newRow("a name in quotes") << b << QStringLiteral("\"b\"") << QStringLiteral("b");
        QTest::newRow("a full path in quotes") << b << QStringLiteral("\"%1/b\"") << QStringLiteral("b");
        QTest::newRow("a file whose name has the quotes")
            << QStringList{QStringLiteral("b"), QStringLiteral("\"b\"")} << QStringLiteral("\"b\"") << QStringLiteral("\"b\"");
        // The same name typed in a folder without a file b, so the result may not depend on
        // whether the quoted part happens to exist.
        QTest::newRow("quotes inside, the quoted part no file")
            << QStringList{QStringLiteral("a\"b\".bin")} << QStringLiteral("a\"b\".bin") << QStringLiteral("a\"b\".bin");
        QTest::newRow("missing, with quotes inside") << b << QStringLiteral("x\"b\".bin") << QString();
        // Two quoted names are refused as a whole, although the first of them exists: the field
        // stands for one file and does not take the first of several.
        QTest::newRow("two quoted names") << b << QStringLiteral("\"b\" \"a\"") << QString();
    }
    void typedNameIsTheFileTaken()
    {
#ifdef Q_OS_WIN
        QSKIP("Qt's dialog only: Windows has the system's own (scripts/windows pastes a name into it)");
#endif
        QFETCH(QStringList, files);
        QFETCH(QString, typed);
        TestFolder dir;
        for (const QString &file : files)
            dir.write(file, "x");
        // Taken through QFileInfo to get the same absolute form as the dialog's
        // directory().absolutePath(). The two are compared as strings in the timer, and a
        // difference in spelling would make it set the folder again and again.
        const QString folder = QFileInfo(dir.path(files.constFirst())).absolutePath();
        QString refusal;
        // Set once the name has been typed. From then on, a tick that still finds the dialog open
        // means that the name was refused, since an accepted dialog would be gone.
        bool typedIn = false;
        bool openEnabled = false;
        QTimer poll;
        // Works in steps, one per tick: go to the folder, wait for its listing, type the name and
        // queue the acceptance, then note a refusal and cancel. The message box is looked at first
        // because it lies over the dialog and is the active modal window while it is open.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) { // the refusal: noted, then the dialog closed
                refusal = box->text();
                box->accept();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            if (typedIn) {
                poll.stop();
                dialog->reject();
                return;
            }
            // The folder listed first: what Qt selects for a name is in the
            // list then.
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            if (dialog->directory().absolutePath() != folder) {
                dialog->setDirectory(folder);
                return;
            }
            // Qt reads a folder in the background, so the rows appear some time after
            // setDirectory(). Typing earlier would test the dialog with a list that does not yet
            // contain the file.
            if (list->model()->rowCount(list->rootIndex()) < files.size())
                return;
            typedIn = true;
            // arg() is applied to the rows that contain %1 alone, as it warns about a string
            // without a place marker. The button is read directly after the text is set, because
            // acceptance does not go through it and would not show that it was disabled.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(typed.contains(QLatin1String("%1")) ? typed.arg(folder) : typed);
            openEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->isEnabled();
            // As «Открыть» does; queued, so that this poll goes on while a
            // refusal's box waits (a timer does not fire inside its own slot).
            QMetaObject::invokeMethod(
                dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); }, Qt::QueuedConnection);
        });
        poll.start(20);
        const std::optional<QString> chosen = w->chooseThroughTheDialog();
        QFETCH(QString, taken);
        // An empty expected name means a refusal: no file comes back, and the message has to
        // repeat the typed text with its quotes. Otherwise the path must be the expected file, and
        // the Open button must have been enabled for it.
        if (taken.isEmpty()) {
            QVERIFY2(!chosen, qPrintable(chosen.value_or(QString())));
            QVERIFY2(refusal.contains(QStringLiteral("x\"b\".bin")) || refusal.contains(QStringLiteral("\"b\" \"a\"")),
                     qPrintable(refusal));
        } else {
            QCOMPARE(chosen.value_or(QStringLiteral("<none>")), dir.path(taken));
            QVERIFY(openEnabled);
        }
    }

    // An error is shown literally, and the window carries on afterwards.
    void errorBoxThenCarryOn()
    {
        TestFolder dir;
        // The name contains a tag, an entity and an image reference. Read as rich text, each would
        // disappear or change, so the comparison with the literal name further down would fail.
        const QString missing = dir.path(QStringLiteral("<b>gone</b> &amp; <img src=x>.bin"));
        edit(1)->setText(missing);
        edit(2)->setText(QStringLiteral("previous"));
        combo()->setCurrentIndex(0);
        SeenBox seen;
        {
            // The closer's scope ends with the click it serves. The second computation below is
            // expected to run without a box, and nothing may stand ready there to close one
            // unnoticed.
            BoxCloser closer(QMessageBox::Ok, seen);
            click("sbGetCheckSum1");
        }
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QGuiApplication::applicationDisplayName());
        QCOMPARE(seen.format, Qt::PlainText);
#ifdef Q_OS_WIN
        const QString reason = QStringLiteral("такое имя файла Windows не допускает"); // < and > in it
#else
        const QString reason = QStringLiteral("нет такого файла или папки");
#endif
        // The box breaks long texts by inserting newlines and leaves the other characters alone,
        // so removing the newlines gives back the message as it was composed. remove() changes
        // seen.text itself.
        QCOMPARE(seen.text.remove(QLatin1Char('\n')), QStringLiteral("Не удалось открыть файл «%1»: %2").arg(missing, reason));
        // A failed computation leaves the old hash in its field. The lines after this show that
        // the window can compute again straight afterwards.
        QCOMPARE(edit(2)->text(), QStringLiteral("previous"));

        const QString data = dir.write(QStringLiteral("ok"), QByteArray("abc"));
        edit(1)->setText(data);
        click("sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), kAbcSha256);
    }

    void progressDialogAndCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("dialog closed") << QStringLiteral("close dialog");
        QTest::newRow("dialog rejected") << QStringLiteral("reject");
    }
    // Stops a hash in four ways and expects the same result from each: the command ends, the
    // dialog is gone, the window stays and the old hash is kept.
    void progressDialogAndCancel()
    {
        QFETCH(QString, how);
        TestFolder dir;
        // 256 GB as a sparse file: it takes up hardly any disk space, but reading it lasts far
        // longer than the delay before the dialog appears. The cast to 64 bits has to come before
        // the shift, because 256 << 30 does not fit into an int.
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        edit(2)->setText(QStringLiteral("keep me"));
        combo()->setCurrentIndex(0);
        QString firstLabel;
        QString title;
        QString barName;
        bool cancelled = false;
        // The action runs while the click below is still waiting for the command. The texts are
        // copied first, since the dialog does not outlive the cancellation; cancelled then proves
        // that the dialog appeared at all.
        WhenProgressShows act(w.get(), [&](QProgressDialog *dialog) {
            firstLabel = dialog->findChild<QLabel *>()->text();
            title = dialog->windowTitle();
            barName = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar *>())->text(QAccessible::Name);
            stopTask(dialog, how, w.get());
            cancelled = true;
        });
        click("sbGetCheckSum1");
        QVERIFY(cancelled);
        // What is under way, in the title and as the bar's name.
        QCOMPARE(title, QStringLiteral("Вычисляется hash-сумма SHA256 файла — Sumvera"));
        QCOMPARE(barName, QStringLiteral("Вычисляется hash-сумма SHA256 файла"));
        // Short operations are not to flash a dialog, so it may not appear before the delay has
        // passed.
        QVERIFY(act.shownAfterMs() >= BackgroundTasks::kDialogDelayMs);
        QVERIFY2(firstLabel.startsWith(QStringLiteral("Вычисляется hash-сумма SHA256 файла\n")), qPrintable(firstLabel));
        QVERIFY2(firstLabel.contains(QStringLiteral("huge.img")), qPrintable(firstLabel));
        QVERIFY2(firstLabel.contains(QStringLiteral(" из 256 ГБ")), qPrintable(firstLabel));
        // No speed before there is a fair sample, and the percentage only once, on the bar.
        QVERIFY2(!firstLabel.contains(QStringLiteral("/с")) && !firstLabel.contains(QLatin1Char('%')), qPrintable(firstLabel));
        // Cancelling counts neither as a result nor as an error: the field keeps what it held
        // before the command began.
        QCOMPARE(edit(2)->text(), QStringLiteral("keep me"));
        QVERIFY(!progressDialog(w.get()));
        QVERIFY(w->isVisible());
    }

    // The speed shown is the average since the first byte (a figure from a
    // few hundred milliseconds counted against the bytes of the whole time
    // would be many times too high), and the bar and the text agree.
    void progressFigures()
    {
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        combo()->setCurrentIndex(2);
        QString label;
        QString bar;
        QElapsedTimer clock;
        clock.start();
        qint64 elapsedAtSpeed = 0;
        QTimer poll;
        poll.setInterval(20);
        // Each tick looks for a label with a speed in it and lets the others pass. At the first
        // one the time is noted before the texts are read, then the dialog's button is clicked,
        // which ends the command and lets the click below return.
        connect(&poll, &QTimer::timeout, this, [&] {
            QProgressDialog *dialog = progressDialog(w.get());
            if (!dialog || !dialog->findChild<QLabel *>()->text().contains(QStringLiteral("/с")))
                return;
            poll.stop();
            elapsedAtSpeed = clock.elapsed();
            label = dialog->findChild<QLabel *>()->text();
            bar = dialog->findChild<QProgressBar *>()->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        poll.start();
        click("sbGetCheckSum1");
        QVERIFY2(!label.isEmpty(), "no speed was shown");
        // No speed is shown during the first second. The clock was started a little before the
        // command, so the time measured here can only be longer than the command's own.
        QVERIFY(elapsedAtSpeed >= 1000);
        // Matches the figures line as a whole, so an additional percentage or a different order of
        // the figures would be noticed. Before the first slash a unit may be as small as bytes,
        // for the speed it starts at КБ.
        const QRegularExpression figures(QStringLiteral("^([\\d,]+) (байт|КБ|МБ|ГБ) из 256 ГБ, ([\\d,]+) (КБ|МБ|ГБ)/с$"));
        const QRegularExpressionMatch match = figures.match(label.split(QLatin1Char('\n')).last());
        QVERIFY2(match.hasMatch(), qPrintable(label));
        // Turns a figure as shown back into bytes. The position of the unit in the list is the
        // power of 1024, and the number has a Russian decimal comma: "1,5" and ГБ give 1.5 *
        // 1024^3 = 1610612736.
        const auto bytes = [](const QString &number, const QString &unit) {
            const double value = QLocale(QLocale::Russian).toDouble(number);
            const int power = QStringList{QStringLiteral("байт"), QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ")}.indexOf(unit);
            return value * std::pow(1024.0, power);
        };
        const double done = bytes(match.captured(1), match.captured(2));
        const double speed = bytes(match.captured(3), match.captured(4));
        // What holds whatever the machine's load, allowing for the rounding
        // of the figures shown: the speed is bytes over at least a second
        // (so at most the bytes read), and over no less than all the time
        // since the command began (so at least this test's own average).
        const double average = done * 1000 / static_cast<double>(elapsedAtSpeed);
        // Example: 2 ГБ read when the speed is seen 2000 ms after the start. The average is 1
        // ГБ/с, so the speed shown has to lie between 0.9 and 2.2 ГБ/с. The tenth on either side
        // is for the rounding of the figures.
        QVERIFY2(speed <= done * 1.1, qPrintable(QStringLiteral("shown %1 B/s after %2 B read").arg(speed).arg(done)));
        QVERIFY2(speed >= average * 0.9,
                 qPrintable(QStringLiteral("shown %1 B/s, average since the click %2 B/s").arg(speed).arg(average)));
        // The percentage is cut off, not rounded: 3 ГБ of 256 are 1.17 and give "1 %". It is
        // worked out from the amount the label shows, so the bar and the text must come from the
        // same reading.
        QCOMPARE(bar, QStringLiteral("%1 %").arg(static_cast<qint64>(done * 100 / (qint64(256) << 30))));
    }

    // The speed is the bytes over all the time since the operation began
    // (the clock the dialog is given), not since the dialog appeared: a
    // figure of the last moments against the bytes of the whole time would
    // be many times too high.
    void speedCountsFromTheStart()
    {
        // The dialog is built directly with made-up progress, 3 of 10 ГБ, so no file and no
        // hashing speed come into it. The wait before it is built separates the two possible
        // starting points: a clock started by the dialog would have run for next to no time.
        TaskProgress progress;
        progress.total = qint64(10) << 30;
        progress.done = qint64(3) << 30;
        QElapsedTimer started;
        started.start();
        QTest::qWait(1200);
        ProgressDialog dialog({QStringLiteral("Вычисляется hash-сумма SHA256 файла"), QStringLiteral("/x"), QString()}, progress,
                              started, w.get());
        // Read after the constructor, so it is no shorter than the time the dialog itself can have
        // used. The lower limit for the speed is worked out from it, and the upper limit from the
        // 1200 ms that have passed at least.
        const qint64 elapsed = started.elapsed();
        const QString line = dialog.findChild<QLabel *>()->text().split(QLatin1Char('\n')).constLast();
        const QRegularExpression figures(QStringLiteral("^3,0 ГБ из 10 ГБ, ([\\d,]+) (МБ|ГБ)/с$"));
        const QRegularExpressionMatch match = figures.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // Both units are brought to МБ/с. 3 ГБ are 3072 МБ, and over 1.2 seconds that makes 2560
        // МБ/с, or 2.5 ГБ/с, as the highest speed before the tenth allowed for rounding.
        const double speed = QLocale(QLocale::Russian).toDouble(match.captured(1))
                           * (match.captured(2) == QStringLiteral("ГБ") ? 1024.0 : 1.0); // in МБ/с
        const double done = 3 * 1024.0;
        QVERIFY2(speed <= done * 1000 / 1200 * 1.1 && speed >= done * 1000 / static_cast<double>(elapsed) * 0.9,
                 qPrintable(line));
    }

    void closingWhileHashingStopsIt()
    {
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        combo()->setCurrentIndex(1);
        // Fires while the click on the next line is still running, because the window goes on
        // handling events during the hash. Closing has to end the hash too; otherwise the click
        // would return only after 256 GB had been read. No partial hash may be written into the
        // field.
        QTimer::singleShot(100, w.get(), [this] { w->close(); });
        click("sbGetCheckSum1");
        QVERIFY(!w->isVisible());
        QCOMPARE(edit(2)->text(), QString());
    }

    // While a task runs the window takes no input: a command cannot start,
    // the fields cannot be edited.
    void noInputWhileHashing()
    {
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        combo()->setCurrentIndex(0);
        bool tried = false;
        // Runs in the middle of the hash. Button1 is clicked through QTest and not through the
        // click() helper, which would report a disabled button as a failure, while here it is the
        // expected state. Had the click worked, path field 1 would be empty; had the typing
        // worked, field 2 would not be. Closing the window then ends the hash.
        QTimer::singleShot(100, w.get(), [&] {
            QTest::keyClicks(edit(2), QStringLiteral("typed"));
            QTest::mouseClick(child(QStringLiteral("Button1")), Qt::LeftButton);
            tried = true;
            w->close();
        });
        click("sbGetCheckSum1");
        QVERIFY(tried);
        QCOMPARE(edit(1)->text(), huge);
        QCOMPARE(edit(2)->text(), QString());
    }

    // A break is inserted behind a space or a separator and nothing is removed. In the row "at
    // spaces" the first line "aaaa bbbb " is exactly 10 characters long with its space. A break
    // inside a word comes only when the word alone is wider than a line, as in "abcdefgh" at 4
    // columns.
    void wrappingMessageLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("short") << QStringLiteral("a b c") << 10 << QStringLiteral("a b c");
        QTest::newRow("at spaces") << QStringLiteral("aaaa bbbb cccc") << 10 << QStringLiteral("aaaa bbbb \ncccc");
        QTest::newRow("after separators") << QStringLiteral("/aaa/bbb/ccc/ddd") << 9 << QStringLiteral("/aaa/bbb/\nccc/ddd");
        QTest::newRow("never inside a word that fits") << QStringLiteral("Файл или каталог") << 12 << QStringLiteral("Файл или \nкаталог");
        QTest::newRow("a word wider than a line is cut") << QStringLiteral("/abcdefgh/x") << 4 << QStringLiteral("/\nabcd\nefgh\n/x");
        // Each of these characters takes two units of a QString. With 5 columns two of them fill 4
        // units, and the third may not be split to use the fifth; the rest, 2 + 1 + 2 units, just
        // fits.
        QTest::newRow("surrogate pairs whole") << QStringLiteral("😀😀😀 😀") << 5 << QStringLiteral("😀😀\n😀 😀");
        QTest::newRow("lines kept") << QStringLiteral("ab\ncd") << 2 << QStringLiteral("ab\ncd");
        // The name with its colon and space takes 18 of the 25 columns, so "нет" would still fit
        // behind it. The reason, 16 characters long, is put on a line of its own instead of being
        // split. In the next row it is 11 characters against 8 columns and has to be broken at a
        // space.
        QTest::newRow("the reason whole where it fits")
            << QStringLiteral("Не удалось открыть файл «/aaaa/bbbb.bin»: нет такого файла") << 25
            << QStringLiteral("Не удалось открыть файл \n«/aaaa/bbbb.bin»: \nнет такого файла");
        QTest::newRow("a reason too long for a line") << QStringLiteral("«/a»: bbb ccc ddd") << 8
                                                      << QStringLiteral("«/a»: \nbbb ccc \nddd");
    }
    void wrappingMessageLines()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        // wrapLines() asks the function it is given whether a line fits. Here that is a count of
        // characters, which makes the expected results independent of the font.
        QTEST(wrapLines(text, [columns](const QString &line) { return line.size() <= columns; }), "wrapped");
    }

    void longNameInAnErrorBox()
    {
        TestFolder dir;
        QString missing = dir.path(QString());
        // 24 folders of 20 letters and a separator, 504 characters in all, far more than one line
        // of a box can hold. There are separators at short distances, so no word has to be cut.
        for (int i = 0; i < 24; ++i)
            missing += QString(20, QChar(u'ж')) + QLatin1Char('/');
        missing += QStringLiteral("file.bin");
        edit(1)->setText(missing);
        combo()->setCurrentIndex(0);
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen);
        click("sbGetCheckSum1");
        QVERIFY(seen.seen);
        QVERIFY2(seen.width < w->screen()->availableGeometry().width(), "the error box is wider than the screen");
        QVERIFY(QString(seen.text).remove(QLatin1Char('\n')).contains(missing)); // every character is there
        // Visits each line break and looks at the character in front of it. Only a separator or a
        // space may stand there, so no folder name has been cut in two.
        for (qsizetype at = seen.text.indexOf(QLatin1Char('\n')); at > 0; at = seen.text.indexOf(QLatin1Char('\n'), at + 1))
            QVERIFY(seen.text.at(at - 1) == QLatin1Char('/') || seen.text.at(at - 1) == QLatin1Char(' '));
        // Wrapped once: the box shows each line as it is, and the reason is
        // on one line.
        QVERIFY(seen.linesWhole);
        // The reason has to stand unbroken on the last line. The checks above remove the newlines
        // from a copy because the line structure is still needed here.
        QVERIFY2(seen.text.split(QLatin1Char('\n')).constLast().endsWith(QStringLiteral("нет такого файла или папки")),
                 qPrintable(seen.text));
    }

    // A path of 100 000 letters: the box shows its start and its end with the
    // file name whole, fits the screen, and gives a screen reader the whole
    // text.
    void hugePathInAnErrorBox()
    {
        TestFolder dir;
        // One folder name of 100 000 letters. It offers no place to wrap and could not be shown
        // whole, so the box has to shorten it, unlike the long path of the test before.
        const QString missing = dir.path(QString(100000, QChar(u'ж')) + QStringLiteral("/файл.bin"));
        edit(1)->setText(missing);
        combo()->setCurrentIndex(0);
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen, 30000);
        click("sbGetCheckSum1");
        QVERIFY(seen.seen);
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY2(seen.frame.width() <= screen.width() && seen.frame.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(seen.frame.width()).arg(seen.frame.height())));
        // What is shown has to stay below 1300 characters and contain the mark of the omission,
        // the file name up to the closing quotation mark, and the beginning of the folder.
        const QString shown = QString(seen.text).remove(QLatin1Char('\n'));
        QVERIFY2(shown.size() < 1300, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.contains(QStringLiteral("…")));
        QVERIFY(shown.contains(QStringLiteral("/файл.bin»")));
        QVERIFY(shown.contains(dir.path(QString()).left(30)));
        // The shortening is for the eye alone: the accessible description has to contain the path
        // with all its letters.
        QVERIFY(seen.description.contains(missing));
    }

    void boundedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The folder is 2006 characters long and the name 200. Of the folder the first 40
        // characters and the whole last parts "/b/c/" are left, with the ellipsis between them,
        // and the name is kept whole: 40 + 1 + 5 + 200 = 246 characters. The text around the path
        // does not change.
        const QString folder = QStringLiteral("/") + QString(2000, QLatin1Char('a')) + QStringLiteral("/b/c/");
        const QString name = QString(200, QLatin1Char('n'));
        QTest::newRow("short, unchanged") << QStringLiteral("«/a/b»: нет") << QStringLiteral("«/a/b»: нет");
        QTest::newRow("the folder shortened, the name whole")
            << QStringLiteral("Файл «") + folder + name + QStringLiteral("»: нет")
            << QStringLiteral("Файл «") + folder.left(40) + QStringLiteral("…/b/c/") + name + QStringLiteral("»: нет");
        QTest::newRow("a bare run too") << folder + name
                                        << folder.left(40) + QStringLiteral("…/b/c/") + name;
        // Without a separator there is no name to spare, so 127 characters are left at either end,
        // 255 with the ellipsis.
        QTest::newRow("no name is that long") << QString(3000, QLatin1Char('x'))
                                              << QString(127, QLatin1Char('x')) + QStringLiteral("…")
                                                     + QString(127, QLatin1Char('x'));
    }
    void boundedText()
    {
        QFETCH(QString, text);
        // The leading colons are needed: inside this class the plain name is the test slot, which
        // hides the function under test.
        QTEST(::boundedText(text), "shown");
    }

    // The two frames contain the same captions, so the accessible name adds the title of the
    // frame; otherwise a screen reader would read the same words for both files. Controls that
    // exist once have their caption alone. An empty description in a row means that it is not
    // compared.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("description");
        QTest::newRow("Edit1") << QStringLiteral("Edit1") << QStringLiteral("Путь до файла — Файл 1") << QString();
        QTest::newRow("Edit4") << QStringLiteral("Edit4") << QStringLiteral("hash-сумма — Файл 2") << QString();
        QTest::newRow("SpeedButton2") << QStringLiteral("SpeedButton2") << QStringLiteral("Выбрать файл — Файл 2") << QStringLiteral("Выбрать файл");
        QTest::newRow("sbGetCheckSum1") << QStringLiteral("sbGetCheckSum1") << QStringLiteral("Получить Hash файла — Файл 1") << QStringLiteral("Получить Hash файла");
        QTest::newRow("SpeedButton3") << QStringLiteral("SpeedButton3") << QStringLiteral("Сохранение результата в файл — Файл 1")
                                      << QStringLiteral("Сохранение результата в файл: /d/f.iso.checksum");
        QTest::newRow("SpeedButton4") << QStringLiteral("SpeedButton4") << QStringLiteral("Сохранение результата в файл — Файл 2")
                                      << QStringLiteral("Сохранение результата в файл");
        QTest::newRow("ComboBox1") << QStringLiteral("ComboBox1") << QStringLiteral("Использовать алгоритм") << QString();
        QTest::newRow("Button3") << QStringLiteral("Button3") << QStringLiteral("Сравнить") << QString();
        QTest::newRow("cbCheckRegister") << QStringLiteral("cbCheckRegister") << QStringLiteral("Учитывать регистр") << QString();
        QTest::newRow("Button1") << QStringLiteral("Button1") << QStringLiteral("Очистить") << QString();
        QTest::newRow("Label3") << QStringLiteral("Label3") << QStringLiteral("Результат сравнения: ") << QString();
    }
    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Only the first path is filled. The save button of slot 1 therefore has to describe its
        // target file, while that of slot 2 keeps the bare text.
        edit(1)->setText(QStringLiteral("/d/f.iso"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child(name));
        QVERIFY(iface);
        QTEST(iface->text(QAccessible::Name), "accessible");
        if (!description.isEmpty())
            QCOMPARE(iface->text(QAccessible::Description), description);
    }

    // A screen reader hears the verdict: the result line's accessible name
    // is the text it shows. It has no name of its own, which would hide the
    // text and stop the NameChanged events a label sends when its text
    // changes.
    // After a comparison a screen reader speaks the verdict and why, with
    // the focus left where it was; Shift+F1 shows the explanation to those
    // who do not point at the result line, and says it again.
    void verdictAnnouncedAndShownByKeyboard()
    {
        // Each announcement is a new notification shown, the one before gone.
        int shown = 0;
        // Counts how often a widget with the name of the announcement is shown. Installed on the
        // application, it sees the events of all objects, including widgets created later. It
        // returns false so that each event goes on to its receiver, and it writes to the test's
        // own counter by reference.
        struct ShowCounter : QObject
        {
            int &count;
            explicit ShowCounter(int &c)
                : count(c)
            {
            }
            bool eventFilter(QObject *o, QEvent *e) override
            {
                count += e->type() == QEvent::Show && o->objectName() == QLatin1String("announcement");
                return false;
            }
        } counter(shown);
        qApp->installEventFilter(&counter);
        // Gives the announcement if there is exactly one, and null for none as well as for
        // several. A test for non-null therefore also proves that the one before has been removed.
        const auto announcement = [this] {
            const QList<QWidget *> all = w->findChildren<QWidget *>(QStringLiteral("announcement"));
            return all.size() == 1 ? all.first() : nullptr;
        };

        // Before a comparison the window has to open too and say when there will be something to
        // explain. Esc closes it and the focus goes back to the field it came from, which is
        // checked with waiting because activation takes its time.
        edit(2)->setFocus();
        QTest::keyClick(edit(2), Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(explanationWindow() && explanationWindow()->isVisible());
        QTRY_VERIFY(explanationWindow()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(explanationWindow()->windowTitle(), QStringLiteral("Объяснение результата"));
        QCOMPARE(explanationText(),
                 QStringLiteral("Объяснение появится, когда hash-суммы будут сравнены (кнопка «Сравнить» или Ctrl+Enter)."));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!explanationWindow()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), edit(2));

        // The first hash has 64 digits; the second is the same without the last one. That is the
        // case in which the explanation speaks of a beginning only, and it is checked for that
        // wording below.
        edit(2)->setText(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        edit(4)->setText(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85"));
        edit(4)->setFocus();
        // Read after the first opening of the window, so whatever was announced there does not
        // count. The comparison has to add one announcement and Shift+F1 a second one.
        const int before = shown;
        QTest::keyClick(edit(4), Qt::Key_Return);
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
        QCOMPARE(shown, before + 1);
        QVERIFY(announcement());
        QVERIFY(announcement()->isVisible());
        QVERIFY(announcement()->focusPolicy() == Qt::NoFocus);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(announcement());
        QCOMPARE(spoken->role(), QAccessible::Notification);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Результат сравнения: Разные"));
        // The description has to be the explanation held by the workspace, word for word, so what
        // is heard and what the window shows cannot drift apart. The focus is checked afterwards
        // because an announcement that took it would interrupt the typing.
        QCOMPARE(spoken->text(QAccessible::Description), w->workspace().explanation);
        QVERIFY2(w->workspace().explanation.startsWith(QStringLiteral("В поле hash-суммы файла 2 только начало hash-суммы файла 1")),
                 qPrintable(w->workspace().explanation));
        QCOMPARE(QApplication::focusWidget(), edit(4));

        QTest::keyClick(edit(4), Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(explanationWindow()->isVisible());
        QCOMPARE(explanationWindow()->windowTitle(), QStringLiteral("Почему «Разные»"));
        QCOMPARE(explanationText(), w->workspace().explanation);
        QTRY_VERIFY(explanationWindow()->isAncestorOf(QApplication::focusWidget()));
        // Within the screen, beside the main window where there is room
        // (the off-screen platform's screen is 800 pixels wide: there is not).
        const QRect available = w->screen()->availableGeometry();
        QVERIFY(available.contains(explanationWindow()->frameGeometry()));
        // The 8 pixels are the gap between the two windows. Where both fit side by side they may
        // not overlap; on a narrower screen staying inside the screen is all that is asked.
        if (available.width() >= w->frameGeometry().width() + explanationWindow()->frameGeometry().width() + 8)
            QVERIFY(!explanationWindow()->frameGeometry().intersects(w->frameGeometry()));
        QCOMPARE(shown, before + 2);
        QVERIFY(announcement()); // the one before is gone
        QAccessibleInterface *again = QAccessible::queryAccessibleInterface(announcement());
        QCOMPARE(again->text(QAccessible::Name), QStringLiteral("Результат сравнения: Разные"));
        QCOMPARE(again->text(QAccessible::Description), w->workspace().explanation);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!explanationWindow()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), edit(4));
        // The selector keeps its choice when the window opens from it and
        // Esc closes it.
        combo()->setCurrentIndex(1);
        combo()->setFocus();
        QTest::keyClick(combo(), Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(explanationWindow()->isVisible());
        QTRY_VERIFY(explanationWindow()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!explanationWindow()->isVisible());
        QCOMPARE(combo()->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), combo());
        // A click on the result line opens it too.
        QTest::mouseClick(result(), Qt::LeftButton);
        QTRY_VERIFY(explanationWindow()->isVisible());
        // An edit withdraws the explanation, and the open window says so.
        edit(4)->setText(edit(4)->text() + QStringLiteral("0"));
        // The open window is read without waiting, so its text has to change together with the
        // edit and not when the window is opened the next time.
        QVERIFY2(explanationText().startsWith(QStringLiteral("Hash-суммы изменились после сравнения")),
                 qPrintable(explanationText()));
        explanationWindow()->close();

        // The way there is told beside the result line.
        QVERIFY(child(QStringLiteral("Button3"))->toolTip().contains(QStringLiteral("Shift+F1")));
        QCOMPARE(QAccessible::queryAccessibleInterface(child(QStringLiteral("Button3")))->text(QAccessible::Description),
                 child(QStringLiteral("Button3"))->toolTip());
    }

    // The explanation window's buttons: each appears only where the reading
    // established what it gives, and pressed by keyboard gives that verdict;
    // an edit of a field is one step that Ctrl+Z takes back.
    void explanationWindowActs_data()
    {
        QTest::addColumn<QString>("a");            // field 1; "computed": Σ on abc.bin with SHA256
        QTest::addColumn<QString>("b");            // field 2
        QTest::addColumn<QString>("algorithm");    // selected before the comparison
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("button");       // the only action shown; empty: none
        QTest::addColumn<int>("edited");           // the hash field the action edits (2, 4), or 0
        // 64 digits that differ from kAbcSha256 in value and not in length, for the rows in which
        // no action can make the two sides equal.
        const QString other = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("tool line") << kAbcSha256 << kAbcSha256 + QStringLiteral("  abc.bin") << QStringLiteral("SHA256")
                                   << false << QStringLiteral("keepOnly2") << 4;
        // A list of two lines in which the second has the digits of the file, in capitals. With
        // the case flag off it has to be found by its digits; keeping that line alone then gives
        // the verdict "identical".
        QTest::newRow("list with the file's line")
            << kAbcSha256 << other + QStringLiteral("  x.iso\n") + kAbcSha256.toUpper() + QStringLiteral(" *abc.bin\n")
            << QStringLiteral("SHA256") << false << QStringLiteral("keepOnly2") << 4;
        // Here both fields contain more than digits and the action edits the two of them. The test
        // follows field 2 for the change and the undo.
        QTest::newRow("both fields") << QStringLiteral("SHA256: ") + kAbcSha256
                                     << kAbcSha256 + QStringLiteral("  abc.bin") << QStringLiteral("SHA256") << false
                                     << QStringLiteral("keepBoth") << 2;
        QTest::newRow("case difference") << kAbcSha256 << kAbcSha256.toUpper() << QStringLiteral("SHA256") << true
                                         << QStringLiteral("dropCase") << 0;
        // The hash comes from the program with SHA256, then MD5 is selected before the comparison.
        // The program knows where the hash came from and can offer to compute it again. No field
        // is expected to offer an undo, hence the 0.
        QTest::newRow("computed with another algorithm")
            << QStringLiteral("computed") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72") << QStringLiteral("MD5")
            << false << QStringLiteral("recompute1") << 0;
        QTest::newRow("another file") << kAbcSha256 << other << QStringLiteral("SHA256") << false << QString() << 0;
        QTest::newRow("another length") << kAbcSha256 << QStringLiteral("900150983cd24fb0d6963f7d28e17f72")
                                        << QStringLiteral("SHA256") << false << QString() << 0;
        QTest::newRow("tool line of another file") << kAbcSha256 << other + QStringLiteral("  abc.bin")
                                                   << QStringLiteral("SHA256") << false << QString() << 0;
    }
    void explanationWindowActs()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, algorithm);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, button);
        QFETCH(int, edited);
        TestFolder dir;
        edit(1)->setText(dir.write(QStringLiteral("abc.bin"), QByteArray("abc")));
        if (a == QLatin1String("computed")) {
            combo()->setCurrentIndex(combo()->findText(QStringLiteral("SHA256")));
            // Ctrl+H computes the hash instead of setText(), since the offer to recompute depends
            // on the program having made the hash itself.
            QTest::keyClick(edit(1), Qt::Key_H, Qt::ControlModifier);
            QCOMPARE(edit(2)->text(), kAbcSha256);
        } else {
            edit(2)->setText(a);
        }
        combo()->setCurrentIndex(combo()->findText(algorithm));
        child<QCheckBox>(QStringLiteral("cbCheckRegister"))->setChecked(caseSensitive);
        edit(4)->setText(b);
        // The text as it was before the action, needed for the undo at the end. With edited at 0
        // there is no field to follow and the string stays empty.
        const QString before = edited ? edit(edited)->text() : QString();
        edit(4)->setFocus();
        QTest::keyClick(edit(4), Qt::Key_Return);
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
        QTest::keyClick(edit(4), Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(explanationWindow() && explanationWindow()->isVisible());
        QTRY_VERIFY(explanationWindow()->isAncestorOf(QApplication::focusWidget()));
        QStringList shown;
        // Collects the visible buttons that act on the comparison. Those that copy digits and
        // those without a name are left out, and what remains has to be exactly the one expected
        // button, or none.
        for (const QPushButton *action : explanationWindow()->findChildren<QPushButton *>()) {
            if (action->isVisible() && !action->objectName().startsWith(QLatin1String("copy")) && !action->objectName().isEmpty())
                shown << action->objectName();
        }
        QCOMPARE(shown, button.isEmpty() ? QStringList() : QStringList{button});
        if (button.isEmpty())
            return;
        // Tab to it, then Space, as a keyboard user does.
        auto *action = child<QPushButton>(button);
        // Twenty steps at most, so a button that Tab does not reach makes the comparison on the
        // next line fail instead of keeping the test in a loop.
        for (int i = 0; i < 20 && QApplication::focusWidget() != action; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), action);
        QTest::keyClick(action, Qt::Key_Space);
        QTRY_COMPARE(result()->text(), QStringLiteral("Результат сравнения: Идентичны"));
        QCOMPARE(explanationWindow()->windowTitle(), QStringLiteral("Почему «Идентичны»"));
        // One undo has to restore the complete old text, so the action must replace it in a single
        // step that the field records. The key goes straight to the field, although the
        // explanation window is still open.
        if (edited) {
            QVERIFY(edit(edited)->text() != before);
            QTest::keyClick(edit(edited), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit(edited)->text(), before);
        }
    }

    // The digits read are there to copy.
    void explanationWindowCopiesTheDigits()
    {
        edit(2)->setText(kAbcSha256);
        // The form in which some tools write a checksum, with the algorithm and the file name in
        // front. The window has to offer the bare digits, without the text around them.
        edit(4)->setText(QStringLiteral("SHA256 (abc.bin) = ") + kAbcSha256);
        QTest::keyClick(edit(4), Qt::Key_Return);
        QTest::keyClick(edit(4), Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(explanationWindow() && explanationWindow()->isVisible());
        QCOMPARE(child<QLineEdit>(QStringLiteral("digits2"))->text(), kAbcSha256);
        // Emptied first, so that the digits found afterwards can only come from the button.
        QApplication::clipboard()->clear();
        child<QPushButton>(QStringLiteral("copy2"))->setFocus();
        QTest::keyClick(child<QPushButton>(QStringLiteral("copy2")), Qt::Key_Space);
        QCOMPARE(QApplication::clipboard()->text(), kAbcSha256);
    }

    // The verdict and why: the result line's text is its accessible name,
    // the explanation its tooltip and accessible description; no verdict, no
    // explanation.
#ifdef Q_OS_WIN
    // Windows' screen readers hear the verdict and its explanation from a
    // UI Automation notification the window raises, once per comparison and
    // again for Shift+F1. A stand-in uiautomationcore.dll beside the test
    // programs records what is raised (Wine's own library has no such call,
    // and there the program raises nothing and goes on).
    void verdictRaisedForWindowsScreenReaders()
    {
        const HMODULE standIn = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        QVERIFY(standIn);
        const auto count = reinterpret_cast<int (*)()>(
            reinterpret_cast<void *>(GetProcAddress(standIn, "standInNotificationCount")));
        const auto notification = reinterpret_cast<int (*)(int, wchar_t *, int)>(
            reinterpret_cast<void *>(GetProcAddress(standIn, "standInNotification")));
        // Both functions must have been found. A library of the same name from the system
        // directory would load as well but does not export them, and calling a null pointer would
        // end the test program.
        QVERIFY2(count && notification, "the system's uiautomationcore.dll was loaded, not the stand-in");
        // Fetches one recorded notification by its index. A negative length stands for none and
        // gives an empty string, which the comparisons below then report as a difference.
        const auto raised = [&](int index) {
            std::vector<wchar_t> buffer(1 << 16);
            const int n = notification(index, buffer.data(), int(buffer.size()));
            return n < 0 ? QString() : QString::fromWCharArray(buffer.data(), n);
        };

        // Indices start at 0, so the number counted before the comparison is also the index of the
        // next notification: raised(before) is the first new one and raised(before + 1) the one
        // after it.
        const int before = count();
        edit(2)->setText(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        edit(4)->setText(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85"));
        QTest::keyClick(edit(4), Qt::Key_Return);
        QCOMPARE(count(), before + 1);
        // ActionCompleted (2), ImportantMostRecent (1), then the activity.
        const QString expected = QStringLiteral("2 1 Sumvera.Comparison: Результат сравнения: Разные\n")
                               + w->workspace().explanation;
        QCOMPARE(raised(before), expected);
        QTest::keyClick(edit(4), Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(count(), before + 2);
        QCOMPARE(raised(before + 1), expected);
        edit(4)->setText(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        click("Button3");
        // A click on the compare button has to raise a notification just as the Return key does.
        // Here the two hashes are equal, so the text changes with the verdict.
        QCOMPARE(count(), before + 3);
        QVERIFY2(raised(before + 2).startsWith(QStringLiteral("2 1 Sumvera.Comparison: Результат сравнения: Идентичны\n")),
                 qPrintable(raised(before + 2)));
        // Gives back the reference taken at the start. The program's own use of the library is not
        // affected, as Windows counts the references.
        FreeLibrary(standIn);
    }
#endif

    void verdictAndWhyReachScreenReaders()
    {
        // The two differ in case alone and the case flag is off, so the verdict is "identical".
        // The explanation then has to say that case was not considered.
        edit(2)->setText(QStringLiteral("ABC"));
        edit(4)->setText(QStringLiteral("abc"));
        QTest::keyClick(edit(4), Qt::Key_Return);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(result());
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Результат сравнения: Идентичны"));
        QCOMPARE(iface->role(), QAccessible::StaticText);
        // An own accessible name would take precedence over the label's text, and a changing
        // verdict would no longer be what a screen reader reads. The name therefore has to come
        // from the text itself.
        QVERIFY(result()->accessibleName().isEmpty());
        // The description, as the tooltip, ends with the way to the window.
        const QString windowHint =
            QStringLiteral("\nОкно с объяснением и кнопками для исправления — Shift+F1 или щелчок по строке результата.");
        QCOMPARE(iface->text(QAccessible::Description),
                 QStringLiteral("Совпадают все 3 знака (регистр латинских букв не учитывался).") + windowHint);

        // Markup in a hash is shown as typed, in the tooltip as everywhere.
        const QString sum = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // The tags count as text, so the verdict is "different" although the digits agree. The
        // explanation has to quote them visibly, which would not work if they were read as markup.
        edit(2)->setText(sum);
        edit(4)->setText(QStringLiteral("<b>") + sum + QStringLiteral("</b> "));
        click("Button3");
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
        const QString why = iface->text(QAccessible::Description);
        QCOMPARE(why, w->workspace().explanation + windowHint);
        QVERIFY2(why.contains(QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «<b>» перед ней, «</b>» после неё.")),
                 qPrintable(why));
        QCOMPARE(withoutSpaces(renderedText(result()->toolTip())), withoutSpaces(why)); // wrapped, never changed

        // A hash text edited after the comparison, by the keyboard or through
        // the accessibility interfaces: the verdict stays, its explanation goes.
        for (const bool byScreenReader : {false, true}) {
            edit(2)->setText(QStringLiteral("a"));
            edit(4)->setText(QStringLiteral("b"));
            click("Button3");
            QVERIFY(!result()->toolTip().isEmpty());
            // The two ways to edit change different fields, the keyboard field 2 and the
            // accessibility interface field 4, so between them the rows cover both hashes. No
            // pause is allowed: the explanation has to be gone as soon as the edit has been made.
            if (byScreenReader)
                QAccessible::queryAccessibleInterface(edit(4))->editableTextInterface()->insertText(1, QStringLiteral("c"));
            else
                QTest::keyClick(edit(2), Qt::Key_X);
            QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Разные"));
            QCOMPARE(result()->toolTip(), QString());
            QCOMPARE(iface->text(QAccessible::Description), QString());
            QCOMPARE(w->workspace().explanation, QString());
        }

        // Clearing and choosing a file are the two other commands that make an explanation out of
        // date. The file name set here leads to a path that does not exist, so no stored checksum
        // is found beside it and no question comes up.
        for (const char *leaveIt : {"Button1", "SpeedButton1"}) {
            edit(2)->setText(QStringLiteral("a"));
            edit(4)->setText(QStringLiteral("b"));
            click("Button3");
            QVERIFY(!result()->toolTip().isEmpty());
            w->file = QStringLiteral("/nonexistent/file");
            click(leaveIt);
            QCOMPARE(result()->toolTip(), QString());
            QCOMPARE(iface->text(QAccessible::Description), QString());
        }
    }

    // Every command can be reached from the keyboard.
    void keyboardShortcuts_data()
    {
        // The effect is a tag that the test translates into a check. A new row with a tag of its
        // own needs a branch in that chain, or nothing is checked for it.
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << QStringLiteral("chosen 1");
        QTest::newRow("Ctrl+Shift+O") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O) << QStringLiteral("chosen 2");
        QTest::newRow("Ctrl+H") << QKeySequence(Qt::CTRL | Qt::Key_H) << QStringLiteral("hash 1");
        QTest::newRow("Ctrl+Shift+H") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H) << QStringLiteral("hash 2");
        QTest::newRow("Enter in path 1") << QKeySequence(Qt::Key_Return) << QStringLiteral("hash 1");
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << QStringLiteral("saved 1");
        QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << QStringLiteral("saved 2");
        QTest::newRow("Ctrl+Enter") << QKeySequence(Qt::CTRL | Qt::Key_Return) << QStringLiteral("compared");
        QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L) << QStringLiteral("cleared");
        QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << QStringLiteral("about");
        QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << QStringLiteral("menu");
        QTest::newRow("Alt") << QKeySequence(Qt::Key_Alt) << QStringLiteral("menu bar");
    }
    void keyboardShortcuts()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, effect);
        TestFolder dir;
        const QString one = dir.write(QStringLiteral("one"), QByteArray("abc"));
        const QString two = dir.write(QStringLiteral("two"), QByteArray("abc"));
        w->file = dir.write(QStringLiteral("chosen"), QByteArray("x"));
        edit(1)->setText(one);
        edit(3)->setText(two);
        combo()->setCurrentIndex(0);
        // Only the rows that save or compare get their hashes filled in. For the others the fields
        // stay empty, so a hash found there can only come from the shortcut. The second one is in
        // capitals: saving has to keep that, and comparing has to look past it.
        if (effect.startsWith(QLatin1String("saved")) || effect == QLatin1String("compared")) {
            edit(2)->setText(kAbcSha256);
            edit(4)->setText(kAbcSha256.toUpper());
        }
        edit(1)->setFocus();
        SeenBox seen;
        // Stands ready for the row F1, whose about box would otherwise hold up the key press. In
        // the other rows no box is expected.
        BoxCloser closer(QMessageBox::Ok, seen);
        QCoreApplication::processEvents(); // idle: availability is evaluated

        // Alt alone does nothing until it is released, so it is sent as a press and a release. The
        // Alt modifier belongs to the press and is absent from the release, as with a real
        // keyboard.
        if (keys == QKeySequence(Qt::Key_Alt)) {
            QTest::keyPress(edit(1), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(edit(1), Qt::Key_Alt);
        } else {
            QTest::keySequence(edit(1), keys);
        }

        auto *menuBar = child<QMenuBar>(QStringLiteral("MainMenu1"));
        auto *menu = child<QMenu>(QStringLiteral("N1"));
        if (effect == QLatin1String("chosen 1"))
            QCOMPARE(edit(1)->text(), *w->file);
        else if (effect == QLatin1String("chosen 2"))
            QCOMPARE(edit(3)->text(), *w->file);
        else if (effect == QLatin1String("hash 1"))
            QCOMPARE(edit(2)->text(), kAbcSha256);
        else if (effect == QLatin1String("hash 2"))
            QCOMPARE(edit(4)->text(), kAbcSha256);
        else if (effect == QLatin1String("saved 1"))
            QCOMPARE(TestFolder::read(one + QStringLiteral(".checksum")), "SHA256:" + kAbcSha256.toLatin1() + "\r\n");
        else if (effect == QLatin1String("saved 2"))
            QCOMPARE(TestFolder::read(two + QStringLiteral(".checksum")), "SHA256:" + kAbcSha256.toUpper().toLatin1() + "\r\n");
        else if (effect == QLatin1String("compared"))
            QCOMPARE(result()->text(), QStringLiteral("Результат сравнения: Идентичны"));
        else if (effect == QLatin1String("cleared"))
            QCOMPARE(edit(1)->text(), QString());
        else if (effect == QLatin1String("about"))
            QVERIFY(seen.seen && seen.text.startsWith(QLatin1String("Sumvera\n")));
        else if (effect == QLatin1String("menu"))
            QTRY_VERIFY(menu->isVisible());
        else if (effect == QLatin1String("menu bar"))
            QCOMPARE(menuBar->activeAction(), menu->menuAction());
        // The rows for the menu leave it open. A popup that stays up would take input from the
        // next test; closing a menu that is not open has no effect.
        menu->close();
    }

    // The pictures read against the window in light, dark and high-contrast
    // palettes, enabled and disabled, at 1x and 2x: enough of each drawing
    // stands out from the window's colour.
    void picturesReadInEveryPalette_data()
    {
        // Four palettes, each with 2 rows for the button that is always available and 4 for each
        // of the other two, make 40 rows. The palettes are built without the window, which does
        // not exist yet at this point.
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<qreal>("scale");
        const QList<std::pair<const char *, QPalette>> palettes = {
            {"light", QApplication::style()->standardPalette()},
            {"dark", darkPalette()},
            {"high contrast dark", highContrast(true)},
            {"high contrast light", highContrast(false)},
        };
        for (const auto &[paletteName, palette] : palettes) {
            for (const char *button : {"SpeedButton1", "sbGetCheckSum1", "SpeedButton3"}) {
                for (const bool disabled : {false, true}) {
                    if (disabled && QLatin1String(button) == QLatin1String("SpeedButton1"))
                        continue; // always available
                    for (const qreal scale : {1.0, 2.0})
                        QTest::addRow("%s %s%s %gx", paletteName, button, disabled ? " disabled" : "", scale)
                            << palette << QString::fromLatin1(button) << disabled << scale;
                }
            }
        }
    }
    void picturesReadInEveryPalette()
    {
        QFETCH(QPalette, palette);
        QFETCH(QString, button);
        QFETCH(bool, disabled);
        QFETCH(qreal, scale);
        // Set before the icon is fetched, so the drawing can take its colours from the new
        // palette. cleanup() takes the palette back.
        QApplication::setPalette(palette);
        const QIcon icon = child<QToolButton>(button)->icon();
        // With a scale of 2 the picture has 32 by 32 pixels for the same 16 by 16 on the screen.
        // The size is checked first, since the limits below grow with it.
        const QImage picture = icon.pixmap(QSize(16, 16), scale, disabled ? QIcon::Disabled : QIcon::Normal).toImage();
        QCOMPARE(picture.size(), QSize(16, 16) * scale);
        // The colour the picture is judged against. For a disabled one the demand follows the
        // palette: in the dark one, disabled text has a contrast of about 3.5, so nine tenths of
        // that, roughly 3.2, are needed. The floor of 1.3 covers themes whose disabled text is
        // hardly visible itself.
        const QColor window = palette.color(QPalette::Window);
        // Enabled, as WCAG asks of pictures that carry meaning; disabled, at
        // least as plain as the theme's own disabled text.
        const double needed = disabled
                                ? std::max(1.3, 0.9 * contrast(palette.color(QPalette::Disabled, QPalette::WindowText), window))
                                : 3.0;
        int painted = 0;
        int standingOut = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Pixels with an alpha below 160 of 255 are passed over: they are background or
                // soft edges, whose own colour says little about what is seen.
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() < 160)
                    continue;
                ++painted;
                if (contrast(c, window) >= needed)
                    ++standingOut;
            }
        }
        QVERIFY(painted > 0);
        // Two limits together: a fifth of the painted pixels, and a fixed number that keeps a
        // drawing of a few dots from passing. At 1x that number is 8 and at 2x it is 32. With 100
        // painted pixels at 1x, 20 have to stand out.
        QVERIFY2(standingOut >= painted / 5 && standingOut >= 8 * scale * scale,
                 qPrintable(QStringLiteral("%1 of %2 pixels stand out").arg(standingOut).arg(painted)));
    }

#ifdef Q_OS_UNIX
    // Start-up lets a save beyond the file size limit fail with an error
    // instead of ending the program with SIGXFSZ.
    void fileSizeLimitGivesAnErrorBox()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.bin"), QByteArray("abc"));
        edit(1)->setText(data);
        edit(2)->setText(kAbcSha256);
        combo()->setCurrentIndex(0);
        // The limit holds for the whole process, the test's own output included, so the old value
        // is kept and set again directly after the click, before a comparison can return early.
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // 16 bytes are less than the 73 of the checksum line: 7 for the name and colon, 64 digits
        // and 2 for the line end. Only the soft limit is lowered; the hard one stays, since an
        // ordinary process could not raise it again.
        small.rlim_cur = 16;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen);
            click("SpeedButton3");
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(seen.text.remove(QLatin1Char('\n')),
                 QStringLiteral("Не удалось сохранить файл «%1.checksum»: файл слишком большой").arg(data));
        // The data file is alone in the folder: a failed save leaves neither a cut-off checksum
        // nor a temporary file behind.
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("data.bin")});
    }
#else
    void fileSizeLimitGivesAnErrorBox() { QSKIP("the file size limit (RLIMIT_FSIZE) is POSIX only"); }
#endif

    void dropOntoASlot_data()
    {
        // Frames, path fields and hash fields of a slot all take a file, while several files,
        // folders and addresses that are not local are turned away. The last two rows are accepted
        // as drops although the file cannot be used, so that the user gets a reason and not just a
        // cursor that refuses.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("file on frame 1") << QStringLiteral("GroupBox1") << QStringLiteral("file") << true;
        QTest::newRow("file on path 2") << QStringLiteral("Edit3") << QStringLiteral("file") << true;
        QTest::newRow("file with checksum on frame 2") << QStringLiteral("GroupBox2") << QStringLiteral("checksum") << true;
        QTest::newRow("two files") << QStringLiteral("Edit1") << QStringLiteral("two") << false;
        QTest::newRow("folder") << QStringLiteral("GroupBox1") << QStringLiteral("folder") << false;
        QTest::newRow("remote") << QStringLiteral("Edit1") << QStringLiteral("remote") << false;
        QTest::newRow("file on hash field 2") << QStringLiteral("Edit4") << QStringLiteral("file") << true;
        QTest::newRow("folder on hash field") << QStringLiteral("Edit2") << QStringLiteral("folder") << false;
        QTest::newRow("name that is not UTF-8") << QStringLiteral("Edit1") << QStringLiteral("not utf-8") << true;
        QTest::newRow("name holding a NUL") << QStringLiteral("Edit3") << QStringLiteral("nul") << true;
    }
    void dropOntoASlot()
    {
        QFETCH(QString, target);
        QFETCH(QString, what);
        QFETCH(bool, accepted);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("dropped.iso"), QByteArray("abc"));
        const QString other = dir.write(QStringLiteral("other.iso"), QByteArray("x"));
        // Would be opened instead of the dropped file if its name were read as text.
        const QString lookalike = dir.write(QStringLiteral("a\ufffd.iso"), QByteArray("y"));
        if (what == QLatin1String("checksum"))
            dir.write(QStringLiteral("dropped.iso.checksum"), QByteArray("MD5:0123\r\n"));
        // The two special names are written as encoded URLs, because a QString cannot carry them
        // faithfully. %FF is a byte that is not valid UTF-8, and %00 becomes a NUL in the middle
        // of the name.
        QList<QUrl> urls;
        if (what == QLatin1String("folder"))
            urls << QUrl::fromLocalFile(dir.path(QString()));
        else if (what == QLatin1String("remote"))
            urls << QUrl(QStringLiteral("https://example.org/dropped.iso"));
        else if (what == QLatin1String("not utf-8"))
            urls << QUrl(QUrl::fromLocalFile(dir.path(QString())).toString(QUrl::FullyEncoded) + QStringLiteral("/a%FF.iso"));
        else if (what == QLatin1String("nul"))
            urls << QUrl(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("%00x"));
        else
            urls << QUrl::fromLocalFile(file);
        if (what == QLatin1String("two"))
            urls << QUrl::fromLocalFile(other);
        QMimeData mime;
        mime.setUrls(urls);
        edit(2)->setText(QStringLiteral("hash 1"));
        edit(4)->setText(QStringLiteral("hash 2"));
        // A copy of the state with both hashes filled in. A drop that is turned away or refused
        // has to leave it as it is, down to the last field.
        const Workspace before = w->workspace();

        // Names the program cannot pass on exactly are taken, and refused with a reason.
        const bool refused = what == QLatin1String("not utf-8") || what == QLatin1String("nul");
        QWidget *widget = child(target);
        const QPoint at(5, 5);
        // A drop is preceded by a drag that enters the widget. Both events are sent, and both have
        // to give the same answer, since the first decides what cursor the user sees.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &drop);
            QCOMPARE(drop.isAccepted(), accepted);
            // The reason for a refusal appears after the drop event has returned, so it is waited
            // for. In the other rows the condition is true at once; processing the events then
            // lets work that the drop left in the queue finish before the results are read.
            QTRY_VERIFY(seen.seen || seen.timedOut || !refused);
            QCoreApplication::processEvents();
        }

        if (!accepted || refused) {
            QVERIFY(w->workspace() == before);
            QVERIFY(w->asked.isEmpty());
            if (what == QLatin1String("not utf-8"))
                QCOMPARE(seen.text.remove(QLatin1Char('\n')),
                         QStringLiteral("Не удалось открыть файл «%1»: ").arg(lookalike) + reason::kInexactName);
            if (what == QLatin1String("nul"))
                QCOMPARE(seen.text.remove(QLatin1Char('\n')),
                         QStringLiteral("Не удалось открыть файл «%1␀x»: ").arg(file) + reason::kNulInName);
            return;
        }
        // Works out the slot from the name of the target. The name Edit2 ends in 2 as well but
        // belongs to slot 1; its row is a folder and has returned above. A row that drops a usable
        // file on Edit2 would need this condition changed.
        const bool second = target.endsWith(QLatin1Char('2')) || target == QLatin1String("Edit3") || target == QLatin1String("Edit4");
        // The path is replaced and the slot's old hash is emptied, as it belonged to another file.
        // The verdict goes back to the bare caption for the same reason.
        QCOMPARE(edit(second ? 3 : 1)->text(), file);
        QCOMPARE(edit(second ? 4 : 2)->text(), QString());
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения:"));
        // As with the file button, the stored checksum goes into the other slot: dropped on frame
        // 2, it fills fields 1 and 2 and selects its algorithm. The question is answered by the
        // script and counted in asked.
        if (what == QLatin1String("checksum")) {
            QCOMPARE(w->asked.size(), 1);
            QCOMPARE(edit(1)->text(), file + QStringLiteral(".checksum"));
            QCOMPARE(edit(2)->text(), QStringLiteral("0123"));
            QCOMPARE(combo()->currentText(), QStringLiteral("MD5"));
        }
    }
};

// Takes its own switch out of the arguments, then does what Qt Test's main macro would do. The
// return value is that of qExec(), which is 0 when no test has failed.
int main(int argc, char *argv[])
{
    // Starts behind the program name and closes the gaps the switch leaves. Example: with the
    // arguments "tst", "-fallback-font" and "-v2", the last moves to position 1, argc becomes 2
    // and argv[2] null, so the array ends the way main() received it.
    char **const end = std::remove_if(argv + 1, argv + argc,
                                      [](const char *arg) { return std::strcmp(arg, "-fallback-font") == 0; });
    if (end != argv + argc) {
        gFont = WindowFont::System;
        argc = int(end - argv);
        argv[argc] = nullptr;
    }
    // As QTEST_MAIN would, with the switch taken out of what Qt Test parses.
    QApplication app(argc, argv);
    // Fixes the logical resolution at 96 dpi, so fonts given in points have the same size in
    // pixels on each machine. The pixel sizes in layoutAndTexts_data() depend on it.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
