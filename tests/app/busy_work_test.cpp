// The runner of long file work: its `finish` always arrives through the event
// queue, after `Run` has returned, however quickly the work ends.

#include "app/BusyWork.h"

#include <QtTest>

namespace orvanel {

class BusyWorkTest : public QObject {
    Q_OBJECT

private slots:
    void finishComesAfterRunReturnsEvenForInstantWork()
    {
        BusyWork runner;
        for (int round = 0; round < 200; ++round) {
            bool finished = false;
            QVERIFY(runner.Run([round] { return round; },
                               [&finished, round](int result) {
                                   QCOMPARE(result, round);
                                   finished = true;
                               }));
            // Before, work that ended before its continuation was attached had
            // its `finish` run inside Run, while the caller still set up.
            QVERIFY2(!finished, qPrintable(QString("round %1").arg(round)));
            QVERIFY(runner.IsBusy());
            QVERIFY(!runner.Run([] { return 0; }, [](int) {}));
            QTRY_VERIFY(finished);
            QVERIFY(!runner.IsBusy());
        }
    }
};

}  // namespace orvanel

QTEST_MAIN(orvanel::BusyWorkTest)
#include "busy_work_test.moc"
