// What a page does with files: its Save button, the loads and saves of its
// buffer as binary and hex files, and the project writer. A failure is told
// to the user where it happens; a file that was not read or written never
// becomes the space's reference file, and a project counts as saved only
// once it is on disk.

#include <array>
#include <cerrno>
#include <string>

#include <QDir>
#include <QFileInfo>

#include "clexpt.h"
#include "hexio.h"
#include "optctlqt.h"
#include "platform/regular_file.h"
#include "prjdlg.h"
#include "rangetally.h"
#include "sbasedlg.h"
#include "vexabuff.h"
#include "vexaopts.h"
#include "vxassert.h"
#include "vxerr.h"
#include "vxerrmngr.h"
#include "vxfileerr.h"
#include "vxgauge.h"
#include "vxreg.h"
#include "vxsrvc.h"

namespace {

// The spaces whose options a project holds per space.
constexpr std::uint32_t kFirstSpace = 1;
constexpr std::uint32_t kLastSpace = 6;

template <class Opt>
auto OptValue(clService& hub, std::uint32_t id)
{
    Opt opt(id);
    hub.GetData(clID<clVXOptIDType>(id), opt);
    return opt.GetValue();
}

template <class Opt, class V>
void SetOptValue(clService& hub, std::uint32_t id, const V& value)
{
    Opt opt(id);
    opt.GetValue() = value;
    hub.SetData(clID<clVXOptIDType>(id), opt);
}

void Report(clService& hub, std::uint16_t strId, const QString& file, const std::string& reason = {})
{
    clVexaFileErr report(hub.GetPrcssId(), strId, file.toStdString(), reason);
    (void)(ErrMngr << report);
}

// The report with the system's reason for the error.
void ReportFailure(clService& hub, std::uint16_t strId, const QString& file, int error)
{
    Report(hub, strId, file, pl::FileFaultText(OptPathFromQt(file), error));
}

// Why a file given as a hex file of the type was not read: it is none.
std::string NotHexReason(int type)
{
    return type >= ftMotorolaAny && type <= ftMotorolaS3 ? "not a Motorola S-record file" : "not an Intel Hex file";
}

// The gauge is away from the hub while a file loads: the communication
// object, to which the buffer may write through, must not move it.
class GaugeAside {
public:
    explicit GaugeAside(clService& hub) : Hub(hub), Gauge(hub.GetGauge()) { Hub.SetGauge(nullptr); }
    ~GaugeAside() { Hub.SetGauge(Gauge); }
    GaugeAside(const GaugeAside&) = delete;
    GaugeAside& operator=(const GaugeAside&) = delete;
    TVxGauge* Get() const { return Gauge; }

private:
    clService& Hub;
    TVxGauge* Gauge;
};

// While a project is written some spaces' names or images stay out of it;
// every one is back in when the writer is done, whatever happened.
class SwitchesBackOn {
public:
    explicit SwitchesBackOn(clService& hub) : Hub(hub) {}
    ~SwitchesBackOn()
    {
        for (std::uint32_t k = kFirstSpace; k <= kLastSpace; ++k) {
            Hub.SwitchOn(clID<clVXOptIDType>(SpaceOptId(k, spcBuffer)));
            Hub.SwitchOn(clID<clVXOptIDType>(SpaceOptId(k, spcRefLoad)));
        }
    }
    SwitchesBackOn(const SwitchesBackOn&) = delete;
    SwitchesBackOn& operator=(const SwitchesBackOn&) = delete;

private:
    clService& Hub;
};

}  // namespace

bool clSpcBaseDlg::IsSubRange() const
{
    if (!m_pBuf || m_pBuf->GetLength() == 0)
        return false;
    const std::uint32_t first = m_pBuf->GetStartAdrs().GetLinear();
    const std::uint32_t last = first + (m_pBuf->GetLength() - 1);
    return m_pBuf->GetCmdStartAdrs().GetLinear() != first || m_pBuf->GetCmdStopAdrs().GetLinear() != last;
}

FileDlgData clSpcBaseDlg::SetupLoadDlg() const
{
    FileDlgData data;
    data.types = OpenFileTypes();
    data.filterIdx = m_iLoadFilterIdx;
    return data;
}

void clSpcBaseDlg::SaveAs()
{
    VX_ASSERT(m_pBuf != nullptr);
    FileDlgData data;
    data.types = SaveFileTypes(m_pBuf->GetCmdStartAdrs().GetLinear(), m_pBuf->GetCmdStopAdrs().GetLinear());
    // An entry remembered from a longer list starts at the first.
    data.filterIdx = m_iSaveFilterIdx <= static_cast<int>(data.types.size()) ? m_iSaveFilterIdx : 1;
    TvexaSaveDlg dlg(this, data, m_pService->IsRefFileExist(), GetName(256), m_pService->GetPrjDescr(),
                     m_pService->GetHelp());
    if (dlg.exec() != QDialog::Accepted) {
        m_iSaveFilterIdx = dlg.GetFilterIndex();
        return;
    }
    const QString file = dlg.GetFileName();
    const int type = dlg.GetFileType();
    if (type == ftProject) {
        (void)SaveProject(file, dlg.GetSaveOption(), dlg.GetDescription());
        return;
    }
    if (type == ftBinary) {
        if (m_pBuf->SaveBin(OptPathFromQt(file).c_str(), m_pBuf->GetCmdStartAdrs(), m_pBuf->GetCmdStopAdrs()) != 1) {
            ReportFailure(*m_pService, strFileNotWritten, file, errno);
            return;
        }
    } else if (!SaveHex(file, type)) {
        return;
    }
    m_pService->SetRefFile(GetRefBlock(), file, static_cast<std::uint8_t>(type));
    m_pService->PostRefFileChanged();
    m_iSaveFilterIdx = dlg.GetFilterIndex();
}

bool clSpcBaseDlg::SaveHex(const QString& file, int type)
{
    VX_ASSERT(m_pBuf != nullptr);
    const clAdrs first = m_pBuf->GetCmdStartAdrs();
    clHexLoader loader(m_pService->GetGauge(), m_pService->GetPrcssId());
    if (loader.Open(OptPathFromQt(file).c_str(), HexFormatFor(type, hexWrite, first), hexWrite) != 1) {
        ReportFailure(*m_pService, strFileNotWritten, file, loader.GetOpenError());
        return false;
    }
    // The writer tells its own failures (a range too wide, a disk error)
    // and the user's abort; an unfinished file never replaces the target.
    int saved = 0;
    try {
        saved = loader.Save(*m_pBuf, first, m_pBuf->GetCmdStopAdrs());
    } catch (const clBscExpt&) {
        saved = 0;
    }
    if (saved == 1 && loader.Close() == 1)
        return true;
    // A disk error is told once more with the file and the system's reason.
    if (const int error = loader.GetWriteError(); error != 0)
        ReportFailure(*m_pService, strFileNotWritten, file, error);
    return false;
}

bool clSpcBaseDlg::LoadHex(const QString& file, int type)
{
    VX_ASSERT(m_pBuf != nullptr);
    const QString path = ResolveRefName(file, QDir::currentPath());
    const clAdrs first = m_pBuf->GetCmdStartAdrs();
    const int format = HexFormatFor(type, hexRead, first);
    clRangeTally tally(*m_pBuf, first, m_pBuf->GetCmdStopAdrs());
    bool opened = false;
    bool notHex = false;
    {
        GaugeAside gauge(*m_pService);
        clHexLoader loader(gauge.Get(), m_pService->GetPrcssId());
        if (loader.Open(OptPathFromQt(path).c_str(), format, hexRead) != 1) {
            // A file that opened ended in its first records, where the user
            // chose to stop, or as no hex file (told below).
            if (const int error = loader.GetOpenError(); error != 0)
                ReportFailure(*m_pService, strFileNotRead, path, error);
            notHex = loader.IsNotHex();
        } else {
            opened = true;
            // Bad records are told by the reader, which also asks whether to
            // go on; what was read before a stop stays in the buffer. Every
            // byte of the file passes the tally, which keeps those outside
            // the range out of the buffer and counts them.
            try {
                (void)loader.Load(tally, TallyStart(format, first), clAdrs(0xFFFFFFFFu));
            } catch (const clBscExpt&) {
            }
            notHex = loader.IsNotHex();
            (void)loader.Close();
        }
    }
    if (notHex) {
        Report(*m_pService, strFileNotRead, path, NotHexReason(type));
        return false;
    }
    return opened && TakeLoad(path, type, tally.GetLanded(), tally.GetOutside());
}

bool clSpcBaseDlg::LoadBin(const QString& file)
{
    VX_ASSERT(m_pBuf != nullptr);
    const QString path = ResolveRefName(file, QDir::currentPath());
    const clAdrs first = m_pBuf->GetCmdStartAdrs();
    const clAdrs last = m_pBuf->GetCmdStopAdrs();
    // File offset 0 is the buffer's first address: a file that ends before
    // the range begins has nothing for it.
    const QFileInfo info(path);
    const std::uint64_t base = m_pBuf->GetStartAdrs().GetLinear();
    const std::uint64_t offset = first.GetLinear() - base;
    const auto size = static_cast<std::uint64_t>(info.size());
    if (info.isFile() && size <= offset) {
        Report(*m_pService, strFileTooShort, path);
        return false;
    }
    if (m_pBuf->LoadBin(OptPathFromQt(path).c_str(), first, last) != 1) {
        ReportFailure(*m_pService, strFileNotRead, path, errno);
        return false;
    }
    const clOutside outside = BinOutside(size, base, first.GetLinear(), last.GetLinear());
    return TakeLoad(path, ftBinary, size - outside.count, outside);
}

bool clSpcBaseDlg::TakeLoad(const QString& path, int type, std::uint64_t landed, const clOutside& outside)
{
    if (outside.count != 0) {
        clTextErr report(m_pService->GetPrcssId(), errWarning, optOk,
                         OutsideText(path.toStdString(), outside, m_pBuf->GetCmdStartAdrs().GetLinear(),
                                     m_pBuf->GetCmdStopAdrs().GetLinear(), landed == 0));
        (void)(ErrMngr << report);
    }
    // A file of which nothing reached the buffer is not the space's file: a
    // reference to it would stand for bytes the buffer does not hold.
    if (landed == 0) {
        if (outside.count == 0) {
            clTextErr report(m_pService->GetPrcssId(), errWarning, optOk,
                             "Nothing was loaded from file " + path.toStdString() + ": it holds no data.");
            (void)(ErrMngr << report);
        }
        return false;
    }
    m_pService->SetRefFile(GetRefBlock(), path, static_cast<std::uint8_t>(type));
    m_pService->SetModified();
    return true;
}

std::uint8_t clSpcBaseDlg::GetLastFill() const
{
    return OptValue<clLastFill>(*m_pService, SpaceOptId(static_cast<std::uint32_t>(GetRefBlock()), spcLastFill));
}

void clSpcBaseDlg::SetLastFill(std::uint8_t fill)
{
    SetOptValue<clLastFill>(*m_pService, SpaceOptId(static_cast<std::uint32_t>(GetRefBlock()), spcLastFill), fill);
}

bool clSpcBaseDlg::SaveProject(const QString& path, int saveOption, const QString& description)
{
    return SaveProjectFile(*m_pService, path, saveOption, description);
}

bool SaveProjectFile(clService& hub, const QString& path, int saveOption, const QString& description)
{
    bool saved = false;
    int error = 0;
    {
        SwitchesBackOn restore(hub);
        for (std::uint32_t k = kFirstSpace; k <= kLastSpace; ++k) {
            const clID<clVXOptIDType> nameId(SpaceOptId(k, spcRefLoad));
            const clID<clVXOptIDType> bufId(SpaceOptId(k, spcBuffer));
            std::uint8_t t = OptValue<clRefType>(hub, SpaceOptId(k, spcRefType));
            const std::string n = OptValue<clRefLoad>(hub, SpaceOptId(k, spcRefLoad));
            switch (saveOption) {
            case ctlFdSaveOnly:
                hub.SwitchOff(nameId);
                hub.SwitchOff(bufId);
                if (t == ftNoFile)
                    t = ftNone;
                break;
            case ctlFdSaveImage:
                hub.SwitchOff(nameId);
                t = ftNoFile;
                break;
            case ctlFdSaveHexRef:
                if (n.empty() || t == ftNone || t == ftNoFile) {
                    t = ftNoFile;
                    hub.SwitchOff(nameId);
                    hub.SwitchOn(bufId);
                } else {
                    hub.SwitchOff(bufId);
                }
                break;
            default:
                break;
            }
            SetOptValue<clRefType>(hub, SpaceOptId(k, spcRefType), t);
        }
        TProjDesc descr;
        descr.GetValue() = description.left(kPrjDescrMax).toStdString();
        hub.SetData(clID<clVXOptIDType>(kOptProjDesc), descr);
        hub.TransferSpcOpt(0);

        // The file holds each name relative to the project's folder when
        // the file lies under it; in memory the names stay as they were.
        std::array<std::string, kLastSpace + 1> names;
        for (std::uint32_t k = kFirstSpace; k <= kLastSpace; ++k) {
            names[k] = OptValue<clRefLoad>(hub, SpaceOptId(k, spcRefLoad));
            const QString stored = StoredRefName(OptPathToQt(names[k]), path);
            SetOptValue<clRefLoad>(hub, SpaceOptId(k, spcRefLoad), OptPathFromQt(stored));
        }
        saved = hub.Save(OptPathFromQt(path).c_str()) == 1;
        error = errno;
        for (std::uint32_t k = kFirstSpace; k <= kLastSpace; ++k)
            SetOptValue<clRefLoad>(hub, SpaceOptId(k, spcRefLoad), names[k]);
    }
    if (!saved) {
        ReportFailure(hub, strPrjNotSaved, path, error);
        return false;
    }
    hub.EvProjectChanged(description.left(kPrjDescrMax), path);
    RegSetString("Settings", "lastPrj", path);
    hub.ClearModified();
    return true;
}
