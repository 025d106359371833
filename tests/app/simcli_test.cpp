// vexa-sim as the README starts it: a device of the database by its name,
// put in the socket with the adapter it needs, and told.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace {

// The program's first lines of output (its port, then what its socket
// holds) and how it ended when it ends by itself within the time.
struct SimRun {
    QStringList lines;
    bool ended = false;
    int code = -1;
    QString errors;
};

SimRun RunSim(const QStringList& args, int lineCount)
{
    SimRun run;
    QProcess sim;
    sim.start(QStringLiteral(VEXA_SIM_PROGRAM), args);
    if (!sim.waitForStarted(10000))
        return run;
    while (run.lines.size() < lineCount) {
        if (!sim.canReadLine() && !sim.waitForReadyRead(10000))
            break;
        while (sim.canReadLine() && run.lines.size() < lineCount)
            run.lines << QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    run.ended = sim.state() == QProcess::NotRunning || sim.waitForFinished(lineCount == 0 ? 10000 : 0);
    if (!run.ended) {
        sim.terminate();
        sim.waitForFinished(10000);
    }
    run.code = sim.exitCode();
    run.errors = QString::fromLocal8Bit(sim.readAllStandardError());
    return run;
}

TEST(SimCommandLine, ADeviceOfTheDatabaseByNameWithItsAdapter)
{
    const SimRun run = RunSim({"--device", "27c256-12.75v"}, 2);
    ASSERT_EQ(run.lines.size(), 2) << run.errors.toStdString();
    EXPECT_TRUE(run.lines[0].startsWith("VEXA_COM1=/dev/")) << run.lines[0].toStdString();
    EXPECT_EQ(run.lines[1], "device 27C256-12.75V (code 8), adapter AD27512D/P (id 14)");

    const SimRun monitor = RunSim({"--code", "61", "--monitor"}, 2);
    ASSERT_EQ(monitor.lines.size(), 2) << monitor.errors.toStdString();
    EXPECT_EQ(monitor.lines[1], "device 87C51 (code 61), adapter AD87C51D/P/Q (id 4), in the boot monitor");

    const SimRun unknown = RunSim({"--device", "NOSUCH"}, 0);
    EXPECT_TRUE(unknown.ended);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.errors, "vexa-sim: no device NOSUCH in the device database\n");
}

}  // namespace
