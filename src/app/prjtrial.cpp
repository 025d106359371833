#include "prjtrial.h"

#include <memory>

#include <QFile>

#include "clexpt.h"
#include "grpvexa.h"
#include "srvvexa.h"
#include "vexaopts.h"
#include "vxsrvc.h"

namespace {

constexpr std::uint16_t kInvalidStr = 10;       // "Invalid file format, or file corrupted."
constexpr std::uint16_t kIncompatibleStr = 11;  // "This project file is incompatible with ..."
constexpr std::uint16_t kNoBufferStr = 7;       // "Buffer initialization has failed."

}  // namespace

std::optional<std::uint16_t> TryProjectFile(const QString& path)
{
    // Every option of a project, with buffers that hand nothing on to the
    // programmer.
    TBscOptServer trial(clService::kServerName);
    auto group = std::make_unique<TBscOptGrp>(TResId{2u});
    AddVexaOptions(*group, nullptr);
    (void)trial.Add(std::move(group));
    try {
        if (trial.Load(QFile::encodeName(path).constData()) != 1)
            return kInvalidStr;
    } catch (const clExcptType<clXDataFormat>&) {
        return kInvalidStr;
    } catch (const clExcptType<clXUnSuppFormat>&) {
        return kIncompatibleStr;
    } catch (const clExcptType<clXAlloc>&) {
        return kNoBufferStr;
    }
    return std::nullopt;
}
