#include <QtTest>
class TestWorkspace : public QObject { Q_OBJECT private Q_SLOTS: void t() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
