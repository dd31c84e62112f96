// One document's bytes through reading, checking and storing into a scratch database, and the check
// report read back; the run is rolled back after each input, so the database stays small.
#include "FuzzSupport.h"

#include "data/MainDataModule.h"
#include "import/CheckReport.h"
#include "import/ImportRun.h"

#include <stdexcept>

namespace {

class QuietFeedback : public wzx::ImportFeedback
{
public:
    bool askImportFolder(const QString &) override { return false; }
    bool askReplaceDuplicate(const QString &) override { return true; }
    void showError(const QString &) override {}
    void showSummary(const QString &) override {}
};

struct RollBack : std::runtime_error
{
    RollBack()
        : std::runtime_error("roll back")
    {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wzx::fuzz::startApplication(false);
    wzx::TMainDataModule &dm = wzx::fuzz::scratchDataModule();
    const QString path = wzx::fuzz::writeInput(data, size, QStringLiteral("input.xml"));
    QuietFeedback feedback;
    wzx::ImportRun run(dm, feedback);
    run.setKeepOriginals(false);
    run.run([&] {
        run.ImportFile(path);
        const wzx::CheckReport report = wzx::readCheckReport(dm.database(), run.runId());
        (void)report.toText();
        (void)report.toJson();
        throw RollBack();
    });
    return 0;
}
