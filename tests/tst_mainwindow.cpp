#include "Application.h"
#include "ChecksumFile.h"
#include "Main.h"
#include "SumveraConfig.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>

using namespace sumvera;

namespace {

const QString kAbcSha256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

// The real window with the file dialog and, unless asked for the real ones,
// the warning and the question answered from a script.
class ScriptedMain : public TfrmMain
{
public:
    std::optional<QString> file;
    bool answerYes = true;
    bool realBoxes = false;
    QStringList asked;

    std::optional<QString> chooseFile() override { return file; }
    bool warning(const QString &text) override
    {
        asked << text;
        return realBoxes ? TfrmMain::warning(text) : true;
    }
    bool question(const QString &text) override
    {
        asked << text;
        return realBoxes ? TfrmMain::question(text) : answerYes;
    }
};

struct SeenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    bool seen = false;
    int width = 0;
};

// Waits for the next modal message box, notes what it shows and presses a
// button on it, as a person would.
class BoxCloser : public QObject
{
public:
    BoxCloser(QMessageBox::StandardButton press, SeenBox &seen)
        : m_press(press)
        , m_seen(seen)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_timer.stop();
        m_seen = {box->icon(), box->windowTitle(), box->text(), box->textFormat(), {}, true, box->width()};
        for (QAbstractButton *b : box->buttons())
            m_seen.buttons << b->text();
        QTest::mouseClick(box->button(m_press), Qt::LeftButton);
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_press;
    SeenBox &m_seen;
};

template<typename T>
T *child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

void click(QWidget *window, const char *name)
{
    QWidget *w = child<QWidget>(window, name);
    QVERIFY2(w->isEnabled(), name);
    QTest::mouseClick(w, Qt::LeftButton);
}

QString renderedText(const QString &maybeRich)
{
    if (!Qt::mightBeRichText(maybeRich))
        return maybeRich;
    QTextDocument doc;
    doc.setHtml(maybeRich);
    return doc.toPlainText();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedMain> w;

    QLineEdit *edit(int n) { return child<QLineEdit>(w.get(), QStringLiteral("Edit%1").arg(n).toLatin1().constData()); }
    QLabel *result() { return child<QLabel>(w.get(), "Label3"); }
    QComboBox *combo() { return child<QComboBox>(w.get(), "ComboBox1"); }
    bool enabled(const char *name) { return child<QWidget>(w.get(), name)->isEnabled(); }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        w = std::make_unique<ScriptedMain>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void layoutAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parent");
        QString parent;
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
        row("Panel1", 0, 338, 571, 69);
        parent = QStringLiteral("Panel1");
        row("cbCheckRegister", 22, 1, 123, 17, QStringLiteral("Учитывать регистр"));
        row("Button3", 22, 32, 75, 25, QStringLiteral("Сравнить"));
        row("Label3", 322, 21, 116, 13, QStringLiteral("Результат сравнения: "));
    }
    void layoutAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget *widget = child<QWidget>(w.get(), name.toLatin1().constData());
        QCOMPARE(widget->pos(), geometry.topLeft());
        // Captions may grow when the font needs it, never shrink or get cut.
        QVERIFY(widget->width() >= geometry.width());
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        if (!text.isEmpty()) {
            QCOMPARE(shown, text);
            QVERIFY2(widget->width() >= widget->sizeHint().width(), "the caption is cut off");
        }
        // The result line sizes itself to its text; everything else keeps its height.
        if (name != QLatin1String("Label3"))
            QCOMPARE(widget->height(), geometry.height());
        QTEST(widget->parentWidget()->objectName(), "parent");
    }

    void windowFrame()
    {
        QCOMPARE(w->centralWidget()->size(), QSize(571, 407));
        QCOMPARE(w->minimumSize(), w->maximumSize()); // not resizable
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        const QPoint offCentre = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "not centred on the screen");
        QCOMPARE(w->windowTitle(), QStringLiteral("Sumvera v.0.1.0 :: ") + QStringLiteral(SUMVERA_WEBSITE));
        auto *menu = child<QMenu>(w.get(), "N1");
        QCOMPARE(menu->title(), QStringLiteral("Справка"));
        QCOMPARE(child<QMenuBar>(w.get(), "MainMenu1")->actions().value(0), menu->menuAction());
        QCOMPARE(menu->actions().value(0)->objectName(), QStringLiteral("N2"));
        QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("О программе..."));
        const QStringList tips = {child<QWidget>(w.get(), "SpeedButton1")->toolTip(), child<QWidget>(w.get(), "SpeedButton2")->toolTip(),
                                  child<QWidget>(w.get(), "sbGetCheckSum1")->toolTip(), child<QWidget>(w.get(), "sbGetCheckSum2")->toolTip()};
        QCOMPARE(tips, (QStringList{QStringLiteral("Выбрать файл"), QStringLiteral("Выбрать файл"),
                                    QStringLiteral("Получить Hash файла"), QStringLiteral("Получить Hash файла")}));
        for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "sbGetCheckSum1", "sbGetCheckSum2"})
            QCOMPARE(child<QWidget>(w.get(), name)->focusPolicy(), Qt::NoFocus);
    }

    void startStateAndTabOrder()
    {
        QCOMPARE(combo()->currentIndex(), -1);
        QCOMPARE(combo()->count(), 3);
        QVERIFY(!combo()->isEditable());
        QCOMPARE(QApplication::focusWidget(), edit(1));
        edit(2)->setText(QStringLiteral("a")); // a disabled button takes no focus
        edit(4)->setText(QStringLiteral("b"));
        QStringList order;
        for (int i = 0; i < 8; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
                                     QStringLiteral("Button3"), QStringLiteral("cbCheckRegister"), QStringLiteral("ComboBox1"),
                                     QStringLiteral("Button1")}));
    }

    void typicalRoad_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("identical") << QByteArray("SHA256:") + kAbcSha256.toUpper().toLatin1() + "\r\n" << QStringLiteral("Результат сравнения: Идентичны");
        QTest::newRow("different") << QByteArray("sha256:") + QByteArray(64, '0') + "\r\n" << QStringLiteral("Результат сравнения: Разные");
    }
    void typicalRoad()
    {
        QFETCH(QByteArray, stored);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.iso"), QByteArray("abc"));
        dir.write(QStringLiteral("data.iso.checksum"), stored);
        w->file = data;
        click(w.get(), "SpeedButton1");
        QCOMPARE(w->asked, QStringList{QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?")});
        QCOMPARE(edit(1)->text(), data);
        QCOMPARE(edit(2)->text(), QString());
        QCOMPARE(edit(3)->text(), data + QStringLiteral(".checksum"));
        QCOMPARE(edit(4)->text(), QString::fromLatin1(stored.mid(7, 64)));
        QCOMPARE(combo()->currentText(), QStringLiteral("SHA256"));
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения:"));
        QVERIFY(!enabled("sbGetCheckSum2"));
        QVERIFY(!enabled("SpeedButton4"));
        QVERIFY(!enabled("Button3"));

        click(w.get(), "sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), kAbcSha256);
        click(w.get(), "Button3");
        QTEST(result()->text(), "verdict");
        QVERIFY(result()->width() >= result()->sizeHint().width());
    }

    void computeSaveAndCheckTheBytes()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.bin"), QByteArray("abc"));
        QTest::keyClicks(edit(1), data);
        QVERIFY(!enabled("SpeedButton3")); // no hash, no algorithm yet
        combo()->setCurrentIndex(2);
        click(w.get(), "sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        click(w.get(), "SpeedButton3");
        QCOMPARE(TestFolder::read(data + QStringLiteral(".checksum")), QByteArray("MD5:900150983cd24fb0d6963f7d28e17f72\r\n"));
        QVERIFY(w->asked.isEmpty()); // saved silently
    }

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
        QVERIFY(enabled("SpeedButton1") && enabled("SpeedButton2") && enabled("Button1"));
    }

    void saveTooltipFollowsThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tip");
        QTest::newRow("empty") << QString() << QStringLiteral("Сохранение результата в файл");
        QTest::newRow("path") << QStringLiteral("/a/b.iso") << QStringLiteral("Сохранение результата в файл: /a/b.iso.checksum");
        QTest::newRow("markup is text") << QStringLiteral("<b>x</b>.bin") << QStringLiteral("Сохранение результата в файл: <b>x</b>.bin.checksum");
    }
    void saveTooltipFollowsThePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, tip);
        edit(3)->setText(path);
        QWidget *button = child<QWidget>(w.get(), "SpeedButton4");
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QCOMPARE(renderedText(button->toolTip()), tip);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(renderedText(QToolTip::text()), tip);
        QToolTip::hideText();
    }

    void clearKeepsTheCaseFlag()
    {
        edit(1)->setText(QStringLiteral("a"));
        edit(4)->setText(QStringLiteral("b"));
        QTest::mouseClick(child<QCheckBox>(w.get(), "cbCheckRegister"), Qt::LeftButton);
        QVERIFY(w->workspace().caseSensitive);
        click(w.get(), "Button1");
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(edit(n)->text(), QString());
        QCOMPARE(result()->text(), QString());
        QCOMPARE(combo()->currentText(), QStringLiteral("SHA256"));
        QVERIFY(child<QCheckBox>(w.get(), "cbCheckRegister")->isChecked());
    }

    void noAlgorithmWarnsAndFocusesTheSelector()
    {
        w->realBoxes = true;
        edit(1)->setText(QStringLiteral("/whatever"));
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen);
        click(w.get(), "sbGetCheckSum1");
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.text, QStringLiteral("Не указан алгоритм"));
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(w->focusWidget(), combo());
        QCOMPARE(edit(2)->text(), QString());
    }

    void realQuestionBox_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void realQuestionBox()
    {
        QFETCH(int, press);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d"), QByteArray("abc"));
        dir.write(QStringLiteral("d.checksum"), QByteArray("MD5:<b>stored</b>\r\n"));
        w->file = data;
        w->realBoxes = true;
        SeenBox seen;
        BoxCloser closer(static_cast<QMessageBox::StandardButton>(press), seen);
        click(w.get(), "SpeedButton2");
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.text, QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?"));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        QFETCH(bool, loaded);
        QCOMPARE(edit(2)->text(), loaded ? QStringLiteral("<b>stored</b>") : QString());
        QCOMPARE(edit(3)->text(), data);
    }

    void aboutBox()
    {
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen);
        child<QMenu>(w.get(), "N1")->actions().value(0)->trigger();
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.text.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Sumvera"), QStringLiteral("Версия 0.1.0"), QString(), QStringLiteral(SUMVERA_WEBSITE),
                              QStringLiteral(SUMVERA_EMAIL), QString(), QStringLiteral(SUMVERA_COPYRIGHT)}));
    }

    // An error is shown literally, and the window carries on afterwards.
    void errorBoxThenCarryOn()
    {
        TestFolder dir;
        const QString missing = dir.path(QStringLiteral("<b>gone</b> &amp; <img src=x>.bin"));
        edit(1)->setText(missing);
        edit(2)->setText(QStringLiteral("previous"));
        combo()->setCurrentIndex(0);
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen);
            click(w.get(), "sbGetCheckSum1");
        }
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QGuiApplication::applicationDisplayName());
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY2(seen.text.startsWith(QStringLiteral("Не удалось открыть файл «%1»: ").arg(missing)), qPrintable(seen.text));
        QCOMPARE(edit(2)->text(), QStringLiteral("previous"));

        const QString data = dir.write(QStringLiteral("ok"), QByteArray("abc"));
        edit(1)->setText(data);
        click(w.get(), "sbGetCheckSum1");
        QCOMPARE(edit(2)->text(), kAbcSha256);
    }

    void progressDialogAndCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("dialog closed") << QStringLiteral("close");
    }
    void progressDialogAndCancel()
    {
        QFETCH(QString, how);
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        edit(2)->setText(QStringLiteral("keep me"));
        combo()->setCurrentIndex(0);
        QString label;
        bool cancelled = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            label = dialog->findChild<QLabel *>()->text();
            if (how == QLatin1String("button"))
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
            cancelled = true;
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        click(w.get(), "sbGetCheckSum1");
        QVERIFY(cancelled);
        QVERIFY(clock.elapsed() >= TfrmMain::kProgressDelayMs);
        QVERIFY2(label.contains(QStringLiteral("Вычисляется SHA256 файла")), qPrintable(label));
        QVERIFY2(label.contains(QStringLiteral("huge.img")), qPrintable(label));
        QVERIFY2(label.contains(QStringLiteral("из 256 ГБ")), qPrintable(label));
        QCOMPARE(edit(2)->text(), QStringLiteral("keep me"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(w->isVisible());
    }

    void closingWhileHashingStopsIt()
    {
        TestFolder dir;
        const QString huge = dir.sparse(QStringLiteral("huge.img"), qint64(256) << 30);
        edit(1)->setText(huge);
        combo()->setCurrentIndex(1);
        QTimer::singleShot(100, w.get(), [this] { w->close(); });
        QElapsedTimer clock;
        clock.start();
        click(w.get(), "sbGetCheckSum1");
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!w->isVisible());
        QCOMPARE(edit(2)->text(), QString());
    }

    void longNameInAnErrorBox()
    {
        TestFolder dir;
        QString missing = dir.path(QString());
        for (int i = 0; i < 8; ++i)
            missing += QString(60, QChar(u'ж')) + QLatin1Char('/');
        missing += QStringLiteral("file.bin");
        edit(1)->setText(missing);
        combo()->setCurrentIndex(0);
        SeenBox seen;
        BoxCloser closer(QMessageBox::Ok, seen);
        click(w.get(), "sbGetCheckSum1");
        QVERIFY(seen.seen);
        QVERIFY2(seen.width < w->screen()->availableGeometry().width(), "the error box is wider than the screen");
        QVERIFY(QString(seen.text).remove(QLatin1Char('\n')).contains(missing)); // every character is there
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::newRow("Edit1") << QStringLiteral("Edit1") << QStringLiteral("Путь до файла — Файл 1");
        QTest::newRow("Edit4") << QStringLiteral("Edit4") << QStringLiteral("hash-сумма — Файл 2");
        QTest::newRow("SpeedButton2") << QStringLiteral("SpeedButton2") << QStringLiteral("Выбрать файл — Файл 2");
        QTest::newRow("sbGetCheckSum1") << QStringLiteral("sbGetCheckSum1") << QStringLiteral("Получить Hash файла — Файл 1");
        QTest::newRow("SpeedButton3") << QStringLiteral("SpeedButton3") << QStringLiteral("Сохранение результата в файл — Файл 1");
        QTest::newRow("ComboBox1") << QStringLiteral("ComboBox1") << QStringLiteral("Использовать алгоритм");
        QTest::newRow("Button3") << QStringLiteral("Button3") << QStringLiteral("Сравнить");
        QTest::newRow("cbCheckRegister") << QStringLiteral("cbCheckRegister") << QStringLiteral("Учитывать регистр");
        QTest::newRow("Button1") << QStringLiteral("Button1") << QStringLiteral("Очистить");
    }
    void accessibleNames()
    {
        QFETCH(QString, name);
        QWidget *widget = child<QWidget>(w.get(), name.toLatin1().constData());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QTEST(iface->text(QAccessible::Name), "accessible");
    }

    void dropOntoASlot_data()
    {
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
    }
    void dropOntoASlot()
    {
        QFETCH(QString, target);
        QFETCH(QString, what);
        QFETCH(bool, accepted);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("dropped.iso"), QByteArray("abc"));
        const QString other = dir.write(QStringLiteral("other.iso"), QByteArray("x"));
        if (what == QLatin1String("checksum"))
            dir.write(QStringLiteral("dropped.iso.checksum"), QByteArray("MD5:0123\r\n"));
        QList<QUrl> urls;
        if (what == QLatin1String("folder"))
            urls << QUrl::fromLocalFile(dir.path(QString()));
        else if (what == QLatin1String("remote"))
            urls << QUrl(QStringLiteral("https://example.org/dropped.iso"));
        else
            urls << QUrl::fromLocalFile(file);
        if (what == QLatin1String("two"))
            urls << QUrl::fromLocalFile(other);
        QMimeData mime;
        mime.setUrls(urls);
        edit(2)->setText(QStringLiteral("hash 1"));
        edit(4)->setText(QStringLiteral("hash 2"));
        const Workspace before = w->workspace();

        QWidget *widget = child<QWidget>(w.get(), target.toLatin1().constData());
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        QCoreApplication::processEvents();

        if (!accepted) {
            QVERIFY(w->workspace() == before);
            QVERIFY(w->asked.isEmpty());
            return;
        }
        const bool second = target.endsWith(QLatin1Char('2')) || target == QLatin1String("Edit3") || target == QLatin1String("Edit4");
        QCOMPARE(edit(second ? 3 : 1)->text(), file);
        QCOMPARE(edit(second ? 4 : 2)->text(), QString());
        QCOMPARE(result()->text(), QStringLiteral("Результат сравнения:"));
        if (what == QLatin1String("checksum")) {
            QCOMPARE(w->asked.size(), 1);
            QCOMPARE(edit(1)->text(), file + QStringLiteral(".checksum"));
            QCOMPARE(edit(2)->text(), QStringLiteral("0123"));
            QCOMPARE(combo()->currentText(), QStringLiteral("MD5"));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
