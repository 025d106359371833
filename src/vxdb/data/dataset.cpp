/*
 * Turns a text table of vendors, adapters, memory areas and devices into the numbered binary
 * records of a device database. Parse reads the rows and reports those it can't read, Check tests
 * the resulting DataSet against the rules of the record layout and of the programming algorithms,
 * and Encode builds the records. The order matters: Encode looks up names without reporting
 * errors, so it needs a set for which both Parse and Check gave no errors. Rows refer to each
 * other by text, devices naming vendors and adapters by name and areas by label, and these become
 * numbers only in Encode.
 */
#include "dataset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <numeric>
#include <set>
#include <string_view>

#include "dblayout.h"

namespace vxdbdata {

namespace {

using namespace vxdb;

// Both the limit on a device's areas and the number of area slots in each information record. A
// change moves the area count and the pulse, which Encode writes behind the slots.
constexpr std::size_t maxBufs = 15;
// The offsets at which the names start.
constexpr std::size_t vndrNameAt = 0, adptrNameAt = 2, bufNameAt = 17, headerNameAt = 8;

// The largest block alignment whose read blocks are not empty.
constexpr std::uint32_t maxAlign = 1024;
// The oldest programmer firmware (times 100) the system works with.
constexpr std::uint32_t minFirmware = 416;

// The expected first signature byte exists for these vendor numbers.
constexpr std::uint32_t firstSigVndr = 2, lastSigVndr = 11;

// The words a device row may list as assumed. They are compared exactly, case included, and
// "devid" has an effect beyond this list: CheckSignature refuses a signature check on an assumed
// device id.
const std::set<std::string> deviceAssumptions = {"vendor", "adapter", "size", "devid", "vpp",
                                                  "lock",   "encryption", "pulse"};
const std::set<std::string> areaAssumptions = {"size", "address", "erase", "align"};

// The addresses that the blank check of the configuration space reads, by
// algorithm; every other algorithm reads address 0 only.
struct ConfigRead {
    // First and Last are both included, so {68, 0x00, 0x02} stands for three bytes and {72, 0xFC,
    // 0xFC} for one. CheckAlgorithmNeeds wants the configuration area to match both ends exactly.
    std::uint32_t Alg, First, Last;
};
constexpr std::array<ConfigRead, 7> configReads = {{
    {55, 0x00, 0x01},
    {68, 0x00, 0x02},
    {90, 0x00, 0x02},
    {70, 0x00, 0x04},
    {88, 0x00, 0x0A},
    {72, 0xFC, 0xFC},
    {97, 0xFC, 0xFC},
}};

// Device codes whose configuration page is keyed on the code.
bool OptionBitOnly(std::uint32_t code)
{
    return (code >= 0xD6 && code <= 0xD9) || code == 0xEE || code == 0xA2 || (code >= 0xF1 && code <= 0xF3);
}
// Overlaps with OptionBitOnly but is not the same set: 0xDA to 0xDD are only here, 0xF1 to 0xF3
// only there. This one demands a configuration area of page variant 4, while the other limits such
// an area, where there is one, to a single address.
bool NeedsOptionPage(std::uint32_t code)
{
    return (code >= 0xD6 && code <= 0xDD) || code == 0xEE || code == 0xA2;
}

// The carriage return counts as space, so a file with CR LF line ends reads the same as one with
// LF only. A text of nothing but spaces becomes empty.
std::string Trim(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// Gives at least one part, even for an empty text, so Parse may use the first field unchecked.
// Empty parts are kept: "a||b" gives "a", "" and "b", which keeps later fields at their positions.
std::vector<std::string> Split(std::string_view s, char sep)
{
    std::vector<std::string> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(Trim(s.substr(0, at)));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// "-" stands for an empty list.
std::vector<std::string> SplitList(const std::string& s)
{
    // An empty field is not an empty list: Split makes one empty name of it, which Check then
    // reports as unknown. Only "-" gives no entries.
    if (s == "-")
        return {};
    return Split(s, ',');
}

// A decimal number or a hexadecimal one with "0x" in front, of 32 bits.
bool ToNumber(const std::string& s, std::uint32_t& value)
{
    // More than two characters are needed, so a bare "0x" is read as decimal and fails at the "x".
    // A sign or an inner space fails too, since only digits are accepted.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::size_t from = hex ? 2 : 0;
    if (s.size() == from)
        return false;
    std::uint64_t v = 0;
    for (std::size_t i = from; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned digit;
        if (std::isdigit(c))
            digit = c - '0';
        else if (hex && std::isxdigit(c))
            digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            return false;
        v = v * (hex ? 16 : 10) + digit;
        // Tested after each digit, so the 64-bit sum can't overflow however long the text is: v is
        // at most 0xFFFFFFFF before the next step. "0xFFFFFFFF" passes, "0x100000000" fails at its
        // last digit.
        if (v > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

class Reporter {
public:
    // Keeps references to the file name and the error list, so both must outlive the reporter.
    Reporter(const std::string& file, std::vector<std::string>& errors) : File(file), Errors(errors) {}
    // Line 0: the data set as a whole.
    void operator()(unsigned line, const std::string& what)
    {
        Errors.push_back(File + (line ? ":" + std::to_string(line) : std::string()) + ": " + what);
    }

private:
    const std::string& File;
    std::vector<std::string>& Errors;
};

// Reads the numeric fields of one row, reporting the first that is not a number.
class Fields {
public:
    // Holds references to the row's fields and the reporter and belongs to one row only. The field
    // count must be checked before Number or Text is called, because neither tests its index.
    Fields(const std::vector<std::string>& fields, unsigned line, Reporter& report)
        : F(fields), Line(line), Report(report)
    {
    }
    std::uint32_t Number(std::size_t i, const char* what)
    {
        std::uint32_t v = 0;
        // A bad field gives 0 and marks the row, and the caller goes on reading. It must ask Good
        // before it keeps the row, or the 0 would pass as a real value.
        if (!ToNumber(F[i], v)) {
            if (Ok)
                Report(Line, std::string(what) + " " + Quote(F[i]) + " is not a number");
            Ok = false;
        }
        return v;
    }
    const std::string& Text(std::size_t i) const { return F[i]; }
    bool Good() const { return Ok; }

private:
    const std::vector<std::string>& F;
    unsigned Line;
    Reporter& Report;
    bool Ok = true;
};

bool Printable(const std::string& s)
{
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound; where it is
    // unsigned they fail the upper one. Either way UTF-8 letters outside ASCII are refused.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A name the record can carry whole: not empty, printable, at most the
// record's room.
std::string NameProblem(const std::string& name, std::size_t at)
{
    if (name.empty())
        return "has no name";
    if (!Printable(name))
        return "has a name with characters other than printable ASCII";
    // The name starts at offset at, behind the fixed fields, and needs one more byte for its
    // terminating zero. The offset constants at the top must therefore match the bytes Encode
    // writes in front of each name: for an area 2 + 4 + 4 + 4 + 1 + 2 = 17.
    const std::size_t room = std::min<std::size_t>(255, recordArea - at - 1);
    if (name.size() > room)
        return "has a name longer than " + std::to_string(room) + " characters";
    return {};
}

// Builds one record byte by byte, with numbers low byte first whatever the host's byte order:
// U16(0x1234) appends 34 12. Values too large for their width lose their high bits silently, so
// the ranges have to be checked beforehand, which Checker does.
class Bytes {
public:
    void U8(std::uint32_t v) { B.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    void Text(const std::string& s)
    {
        B.insert(B.end(), s.begin(), s.end());
        U8(0);
    }
    // Moves the bytes out, so a Bytes object serves for one record only.
    std::vector<std::uint8_t> Take() { return std::move(B); }

private:
    std::vector<std::uint8_t> B;
};

// The device numbers (indexes into set.Devices) in device-code order, which
// is the order of their header numbers.
std::vector<std::size_t> CodeOrder(const DataSet& set)
{
    // Sorts indexes instead of devices, because the order of the rows is needed as well: Encode
    // stores it in the order records. Two equal codes would have no fixed order, but Check reports
    // them.
    std::vector<std::size_t> order(set.Devices.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return set.Devices[a].Code < set.Devices[b].Code; });
    return order;
}

}  // namespace

// A row that can't be read is reported and left out, and reading goes on with the next, so one run
// finds the errors of many rows. Only the form is judged here, meaning row kind, field count and
// numbers; ranges and references are left to Check.
DataSet Parse(std::istream& in, const std::string& file, std::vector<std::string>& errors)
{
    DataSet set;
    set.File = file;
    Reporter report(file, errors);
    std::string raw;
    unsigned line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::string text = Trim(raw);
        // Such lines are skipped but already counted, so reported line numbers match the text
        // file. The sign "#" starts a comment only at the beginning of a line; further on it
        // belongs to the field.
        if (text.empty() || text[0] == '#')
            continue;
        const std::vector<std::string> f = Split(text, '|');
        const std::string& kind = f[0];
        // The count includes the row kind, so "vendor|2|Name" has three fields. The exact match
        // also guards the fixed field indexes used below.
        const auto expect = [&](std::size_t n) {
            if (f.size() == n)
                return true;
            report(line, kind + " row with " + std::to_string(f.size()) + " fields, expected " + std::to_string(n));
            return false;
        };
        Fields n(f, line, report);
        if (kind == "version") {
            if (!expect(2))
                continue;
            const std::uint32_t v = n.Number(1, "version");
            if (!n.Good())
                continue;
            // Line numbers start at 1, so 0 means that no version row has been kept yet. The first
            // good row wins, and a later one is only reported.
            if (set.VersionLine != 0) {
                report(line, "second version row");
                continue;
            }
            set.VersionLine = line;
            set.Version = v;
        } else if (kind == "vendor") {
            if (!expect(3))
                continue;
            // Braces evaluate their values from left to right, so the error reported for a row is
            // that of its leftmost bad number.
            Vendor v{line, n.Number(1, "vendor number"), n.Text(2)};
            if (n.Good())
                set.Vendors.push_back(v);
        } else if (kind == "adapter") {
            if (!expect(4))
                continue;
            Adapter a{line, n.Number(1, "adapter number"), n.Number(2, "adapter id"), n.Text(3)};
            if (n.Good())
                set.Adapters.push_back(a);
        } else if (kind == "area") {
            if (!expect(12))
                continue;
            Area a;
            a.Line = line;
            a.Number = n.Number(1, "area number");
            a.Label = n.Text(2);
            a.Space = n.Number(3, "space");
            a.First = n.Number(4, "first address");
            a.Last = n.Number(5, "last address");
            a.Align = n.Number(6, "alignment");
            a.Erase = n.Number(7, "erase value");
            a.Variant = n.Number(8, "page variant");
            a.Name = n.Text(9);
            // The words are stored as they stand; Check compares them with the known field names.
            a.Assumed = SplitList(n.Text(10));
            if (n.Good())
                set.Areas.push_back(a);
        } else if (kind == "device") {
            if (!expect(19))
                continue;
            Device d;
            d.Line = line;
            d.Code = n.Number(1, "device code");
            d.Type = n.Number(2, "type");
            d.Vendor = n.Text(3);
            d.Adapter = n.Text(4);
            d.Name = n.Text(5);
            d.Alg = n.Number(6, "algorithm");
            d.DevId = n.Number(7, "device id");
            d.Vpp = n.Number(8, "programming voltage");
            d.Sig = n.Number(9, "signature check");
            d.Erase = n.Number(10, "erase");
            d.EraseTime = n.Number(11, "erase time");
            d.PgmTime = n.Number(12, "programming time");
            d.Firmware = n.Number(13, "firmware");
            d.Lock = n.Number(14, "lock bits");
            d.Pulse = n.Number(15, "pulse");
            d.Areas = SplitList(n.Text(16));
            d.Assumed = SplitList(n.Text(17));
            d.Source = n.Text(18);
            if (n.Good())
                set.Devices.push_back(d);
        } else {
            // The kinds are compared exactly, so "Vendor" with a capital letter ends up here.
            report(line, "unknown row kind " + Quote(kind));
        }
    }
    return set;
}

namespace {

// The checks of one data set, kind by kind; each broken rule is reported.
class Checker {
public:
    // Keeps a reference to the set, and AreaByLabel later points into its areas, so the set must
    // stay alive and unchanged while the checks run.
    Checker(const DataSet& set, std::vector<std::string>& errors) : Set(set), Report(set.File, errors) {}

    // The order is fixed: the vendor, adapter and area checks fill the lookup tables that
    // CheckDevice searches, and CheckDevice fills Codes for the last test. With devices first,
    // every vendor, adapter and area would be unknown.
    void Run()
    {
        CheckVersion();
        for (std::size_t i = 0; i < Set.Vendors.size(); ++i)
            CheckVendor(Set.Vendors[i], static_cast<std::uint32_t>(i));
        for (std::size_t i = 0; i < Set.Adapters.size(); ++i)
            CheckAdapter(Set.Adapters[i], static_cast<std::uint32_t>(i));
        for (std::size_t i = 0; i < Set.Areas.size(); ++i)
            CheckArea(Set.Areas[i], static_cast<std::uint32_t>(i));
        // Each device takes one code from 1 to 255 and one order record, so the smaller of the two
        // ranges is the limit.
        if (Set.Devices.size() > std::min<std::size_t>(255, lastOrder - firstOrder + 1))
            Report(0, "more devices than device codes");
        for (const Device& d : Set.Devices)
            CheckDevice(d);
        if (!Codes.count(1))
            Report(0, "no device has code 1, the device of a new project");
    }

private:
    void CheckVersion()
    {
        // The version is stored in 16 bits, hence the upper limit. A missing row belongs to no
        // line and is reported for the whole set.
        if (Set.VersionLine == 0)
            Report(0, "no version row");
        else if (Set.Version == 0 || Set.Version > 0xFFFF)
            Report(Set.VersionLine, "version " + std::to_string(Set.Version) + " is outside 1 to 65535");
    }

    // A record of a numbered list: numbered without gaps from the first
    // number of its range (the list ends at the first missing number), and
    // a name that fits its record.
    void CheckNumberedName(unsigned line, const std::string& what, std::uint32_t number, std::uint32_t expected,
                           std::uint32_t last, const std::string& name, std::size_t nameAt)
    {
        // The expected number comes from the row's position, so rows must stand in number order.
        // After one gap each following row is off as well: with numbers first, first + 2, first +
        // 3, the second and the third are both reported.
        if (number != expected)
            Report(line, what + " has number " + std::to_string(number) + ", expected " + std::to_string(expected));
        else if (number > last)
            Report(line, what + " is beyond the last number " + std::to_string(last));
        if (const std::string p = NameProblem(name, nameAt); !p.empty())
            Report(line, what + " " + p);
    }

    void CheckVendor(const Vendor& v, std::uint32_t index)
    {
        const std::string what = "vendor " + Quote(v.Name);
        CheckNumberedName(v.Line, what, v.Number, firstVndr + index, lastVndr, v.Name, vndrNameAt);
        // On a repeated name the table keeps the number of the first vendor. Devices refer to
        // vendors by name, so two equal names could not be told apart.
        if (!VendorNo.emplace(v.Name, v.Number).second)
            Report(v.Line, what + " appears twice");
    }

    void CheckAdapter(const Adapter& a, std::uint32_t index)
    {
        const std::string what = "adapter " + Quote(a.Name);
        CheckNumberedName(a.Line, what, a.Number, firstAdptr + index, lastAdptr, a.Name, adptrNameAt);
        // The programmer reports the adapter in one byte.
        if (a.Id == 0 || a.Id > 0xFF)
            Report(a.Line, what + " has id " + std::to_string(a.Id) + ", outside 1 to 255");
        if (!AdapterNames.insert(a.Name).second)
            Report(a.Line, what + " appears twice");
    }

    void CheckArea(const Area& a, std::uint32_t index)
    {
        const std::string what = "area " + std::to_string(a.Number) + " (" + a.Label + ")";
        CheckNumberedName(a.Line, what, a.Number, firstBuf + index, lastBuf, a.Name, bufNameAt);
        // A repeated label keeps pointing to the first area with it, and devices naming the label
        // are checked against that one.
        if (!AreaByLabel.emplace(a.Label, &a).second)
            Report(a.Line, what + " has a label that another area has");
        // Space 5 (lock bits) has no record: the application makes that buffer.
        if (a.Space == 0 || a.Space == 5 || a.Space > 6)
            Report(a.Line, what + " has space " + std::to_string(a.Space) + ", not one of 1, 2, 3, 4, 6");
        // The page variants that the page factory builds for each space.
        const bool variantOk = a.Space == 3 ? a.Variant >= 1 && a.Variant <= 4
                               : a.Space == 1 ? a.Variant == 1 || a.Variant == 2
                                              : a.Variant == 1;
        // Space 3 has four page variants and space 1 has two; the other spaces have variant 1
        // only.
        if (!variantOk)
            Report(a.Line, what + " has page variant " + std::to_string(a.Variant) + ", which space " +
                               std::to_string(a.Space) + " has no page for");
        if (a.Last < a.First)
            Report(a.Line, what + " ends below its first address");
        // Testing the range first keeps a zero alignment out of the remainders below. The length
        // is computed in 64 bits because 0 to 0xFFFFFFFF is 2^32 bytes, which would wrap to 0 in
        // 32. For example 0x100 to 0x1FF with alignment 128 gives 256 bytes, two whole blocks. The
        // upper limit also stands in the message text, so both change with maxAlign.
        if (a.Align == 0 || a.Align > maxAlign)
            Report(a.Line, what + " has alignment " + std::to_string(a.Align) + ", outside 1 to 1024");
        else if (a.First % a.Align != 0 || (static_cast<std::uint64_t>(a.Last) - a.First + 1) % a.Align != 0)
            Report(a.Line, what + " is not made of whole blocks of its alignment");
        if (a.Erase > 0xFF)
            Report(a.Line, what + " has an erase value above 0xFF");
        for (const std::string& k : a.Assumed)
            if (!areaAssumptions.count(k))
                Report(a.Line, what + " marks unknown field " + Quote(k) + " as assumed");
    }

    void CheckDevice(const Device& d)
    {
        const std::string what = "device " + Quote(d.Name) + " (code " + std::to_string(d.Code) + ")";
        // Puts the device's name and code in front of each rule, so the calls below state only
        // what is broken. The helper checks get it passed as a parameter.
        const auto bad = [&](const std::string& rule) { Report(d.Line, what + " " + rule); };
        // Only a code in range enters Codes, so a bad code causes one message and not a second one
        // about duplicates.
        if (d.Code == 0 || d.Code > 255)
            bad("has a device code outside 1 to 255");
        else if (!Codes.insert(d.Code).second)
            bad("has a device code that another device has");
        if (const std::string p = NameProblem(d.Name, headerNameAt); !p.empty())
            bad(p);
        if (d.Type < 1 || d.Type > 3)
            bad("has type " + std::to_string(d.Type) + ", not 1, 2 or 3");
        // The result is used again further down: CheckSignature gets a pointer to the vendor's
        // number, or null if the name is unknown, so its vendor test is skipped instead of adding
        // a second message.
        const auto vendor = VendorNo.find(d.Vendor);
        if (vendor == VendorNo.end())
            bad("names the unknown vendor " + Quote(d.Vendor));
        if (!AdapterNames.count(d.Adapter))
            bad("names the unknown adapter " + Quote(d.Adapter));
        // The device history stores a device as vendor and name.
        if (!VendorNames.emplace(d.Vendor, d.Name).second)
            bad("has the vendor and name of another device");
        const auto bySpace = CheckDeviceAreas(d, bad);
        CheckProgramming(d, bad);
        CheckSignature(d, vendor == VendorNo.end() ? nullptr : &vendor->second, bad);
        CheckAlgorithmNeeds(d, bySpace, bad);
    }

    using Bad = std::function<void(const std::string&)>;

    // The memory areas of a device, by space.
    std::map<std::uint32_t, const Area*> CheckDeviceAreas(const Device& d, const Bad& bad)
    {
        // Holds the first area of each space. Unknown labels are reported and left out, so the
        // later checks see only areas that exist.
        std::map<std::uint32_t, const Area*> bySpace;
        if (d.Areas.empty() || d.Areas.size() > maxBufs)
            bad("has " + std::to_string(d.Areas.size()) + " areas, not 1 to 15");
        for (std::size_t i = 0; i < d.Areas.size(); ++i) {
            const auto area = AreaByLabel.find(d.Areas[i]);
            if (area == AreaByLabel.end()) {
                bad("names the unknown area " + Quote(d.Areas[i]));
                continue;
            }
            const Area& a = *area->second;
            // The position in the row counts: the main area of space 1 must come first, since
            // Encode writes the area numbers in the order of the row.
            if (i == 0 && a.Space != 1)
                bad("has a first area of space " + std::to_string(a.Space) + ", not of space 1");
            if (!bySpace.emplace(a.Space, &a).second)
                bad("has two areas of space " + std::to_string(a.Space));
        }
        return bySpace;
    }

    void CheckProgramming(const Device& d, const Bad& bad)
    {
        if (d.Alg == 0 || d.Alg > 0xFF)
            bad("has algorithm " + std::to_string(d.Alg) + ", outside 1 to 255");
        if (d.Sig > 1 || d.Erase > 1)
            bad("has a signature-check or erase flag other than 0 or 1");
        // The erase time is needed only when the erase flag is 1; a device that can't be erased
        // may leave it 0.
        if (d.Erase == 1 && d.EraseTime == 0)
            bad("can be erased but has no erase time");
        if (d.PgmTime == 0)
            bad("has no programming time");
        if (d.Vpp > 0xFFFF || d.DevId > 0xFFFF)
            bad("has a programming voltage or device id above 16 bits");
        // The text repeats the value of minFirmware, so a new minimum has to be entered in both
        // places.
        if (d.Firmware < minFirmware || d.Firmware > 0xFFFF)
            bad("needs firmware " + std::to_string(d.Firmware) + ", outside 416 to 65535");
        // Lock bits are taken from the lowest up without gaps, so the masks for none, one, two and
        // three are 0, 1, 3 and 7. A mask such as 4 or 5 would leave out a lower bit.
        if (d.Lock != 0 && d.Lock != 1 && d.Lock != 3 && d.Lock != 7)
            bad("has lock bits " + std::to_string(d.Lock) + ", not 0, 1, 3 or 7");
        if (d.Pulse > 0xFF)
            bad("has a programming pulse above 255");
        for (const std::string& k : d.Assumed)
            if (!deviceAssumptions.count(k))
                bad("marks unknown field " + Quote(k) + " as assumed");
        if (d.Source.empty())
            bad("names no source");
    }

    // The signature check compares the first byte with a vendor's code and
    // the second with the device id as one byte. vendor: the vendor's
    // number, null when the vendor is unknown.
    void CheckSignature(const Device& d, const std::uint32_t* vendor, const Bad& bad)
    {
        // The rules below matter only to a device whose signature is compared. Without the check,
        // an assumed device id or one of 16 bits is allowed.
        if (d.Sig != 1)
            return;
        if (vendor && (*vendor < firstSigVndr || *vendor > lastSigVndr))
            bad("checks the signature of a vendor without a signature code");
        if (d.DevId > 0xFF)
            bad("checks a device id above 0xFF");
        if (std::find(d.Assumed.begin(), d.Assumed.end(), "devid") != d.Assumed.end())
            bad("checks an assumed device id");
        if (d.Alg == 85 && (d.Code < 0xC7 || d.Code > 0xCA))
            bad("uses algorithm 85, whose third signature byte is known for codes 0xC7 to 0xCA only");
        if (d.Alg == 90 && (d.Code < 0xDA || d.Code > 0xDD))
            bad("uses algorithm 90, whose third signature byte is known for codes 0xDA to 0xDD only");
    }

    // What the algorithm and the configuration pages need of the areas.
    void CheckAlgorithmNeeds(const Device& d, const std::map<std::uint32_t, const Area*>& bySpace, const Bad& bad)
    {
        // Gives null when the device has no area of that space, so each use below tests the
        // pointer before it reads the area.
        const auto in = [&](std::uint32_t space) {
            const auto at = bySpace.find(space);
            return at == bySpace.end() ? nullptr : at->second;
        };
        const Area* config = in(3);
        // The configuration bytes that the algorithm's blank check reads.
        const auto read = std::find_if(configReads.begin(), configReads.end(),
                                       [&](const ConfigRead& r) { return r.Alg == d.Alg; });
        // A listed algorithm needs the configuration area with exactly its range: algorithm 55
        // accepts 0 to 1 and refuses both 0 to 2 and no area at all. An algorithm that isn't
        // listed may do without the area, but if there is one it must start at 0.
        if (read != configReads.end()) {
            if (!config || config->First != read->First || config->Last != read->Last)
                bad("uses algorithm " + std::to_string(d.Alg) +
                    ", which needs a configuration area of exactly the addresses its blank check reads");
        } else if (config && config->First != 0) {
            bad("has a configuration area that does not hold address 0, the byte its blank check reads");
        }
        // Algorithm 88 works in an 8 KB window; 94 and 96 erase the areas of
        // spaces 4 and 6 on their own.
        if (d.Alg == 88 && !(in(1) && in(1)->First == 0 && in(1)->Last == 0x1FFF))
            bad("uses algorithm 88, which needs a main area of 0 to 1FFFh");
        if (d.Alg == 94 && !in(4))
            bad("uses algorithm 94, which needs an area of space 4");
        if (d.Alg == 96 && !in(6))
            bad("uses algorithm 96, which needs an area of space 6");

        // The configuration pages keyed on device codes.
        if (NeedsOptionPage(d.Code) && !(config && config->Variant == 4))
            bad("has a code whose configuration page needs a configuration area of page variant 4");
        // Applies only when an area of variant 4 exists. First equal to Last means exactly one
        // byte.
        if (OptionBitOnly(d.Code) && config && config->Variant == 4 && config->Last != config->First)
            bad("has a code whose configuration page shows one option byte, but an area of several bytes");
    }

    const DataSet& Set;
    Reporter Report;
    std::map<std::string, std::uint32_t> VendorNo;
    std::set<std::string> AdapterNames;
    std::map<std::string, const Area*> AreaByLabel;
    std::set<std::uint32_t> Codes;
    std::set<std::pair<std::string, std::string>> VendorNames;
};

}  // namespace

// An empty result means that no rule was broken by the rows in the set. Rows that Parse dropped
// are not in it, so Parse's own errors have to be looked at as well.
std::vector<std::string> Check(const DataSet& set)
{
    std::vector<std::string> errors;
    Checker(set, errors).Run();
    return errors;
}

// Returns the records by number. The field order and widths written here are the record format, so
// whatever reads the records must change along with them. An unknown vendor, adapter or area makes
// the lookup with at throw std::out_of_range, and a number used twice silently replaces the
// earlier record.
std::map<std::uint32_t, std::vector<std::uint8_t>> Encode(const DataSet& set)
{
    std::map<std::uint32_t, std::vector<std::uint8_t>> records;
    // Filled while the vendor, adapter and area records are built, so those three loops must run
    // before the devices.
    std::map<std::string, std::uint32_t> vendorNo, adapterNo, areaNo;

    for (const Vendor& v : set.Vendors) {
        Bytes b;
        b.Text(v.Name);
        records[v.Number] = b.Take();
        vendorNo[v.Name] = v.Number;
    }
    for (const Adapter& a : set.Adapters) {
        Bytes b;
        b.U16(a.Id);
        b.Text(a.Name);
        records[a.Number] = b.Take();
        adapterNo[a.Name] = a.Number;
    }
    for (const Area& a : set.Areas) {
        Bytes b;
        b.U16(a.Space);
        b.U32(a.First);
        b.U32(a.Last);
        b.U32(a.Align);
        b.U8(a.Erase);
        b.U16(a.Variant);
        b.Text(a.Name);
        records[a.Number] = b.Take();
        areaNo[a.Label] = a.Number;
    }

    // Headers are numbered by rising device code, while the order records keep the sequence of the
    // rows. With codes 9, 1 and 5 in the rows, byCode is 1, 2, 0, and headerOf becomes firstHeader
    // + 2, firstHeader and firstHeader + 1.
    const std::vector<std::size_t> byCode = CodeOrder(set);
    std::vector<std::uint32_t> headerOf(set.Devices.size());
    for (std::size_t rank = 0; rank < byCode.size(); ++rank) {
        const std::size_t i = byCode[rank];
        const Device& d = set.Devices[i];
        const std::uint32_t h = firstHeader + static_cast<std::uint32_t>(rank);
        headerOf[i] = h;

        Bytes header;
        header.U16(d.Type);
        header.U16(vendorNo.at(d.Vendor));
        header.U16(adapterNo.at(d.Adapter));
        header.U16(d.Code);
        header.Text(d.Name);
        records[h] = header.Take();

        // Sits at a fixed distance from its header record, so one header number leads to both.
        Bytes info;
        info.U16(d.Alg);
        info.U16(d.DevId);
        info.U16(d.Vpp);
        info.U16(d.Sig);
        info.U16(d.Erase);
        info.U32(d.EraseTime);
        info.U32(d.PgmTime);
        info.U16(d.Firmware);
        info.U8(d.Lock);
        // All slots are written, with 0 in the unused ones, so the fields behind them stay at the
        // same offsets for every device. The real number of areas follows the slots.
        for (std::size_t k = 0; k < maxBufs; ++k)
            info.U16(k < d.Areas.size() ? areaNo.at(d.Areas[k]) : 0);
        info.U16(static_cast<std::uint32_t>(d.Areas.size()));
        info.U16(d.Pulse);
        records[h + infoOffset] = info.Take();

        // Leads from a device code straight to its header number. Codes may have gaps, and a code
        // without a device gets no record.
        Bytes index;
        index.U16(h);
        records[indexBase + d.Code] = index.Take();
    }
    // Record firstOrder + i names the header of the device in row i. In the example above the
    // first order record holds firstHeader + 2. This needs a loop of its own in row order, after
    // headerOf is complete.
    for (std::size_t i = 0; i < set.Devices.size(); ++i) {
        Bytes order;
        order.U16(headerOf[i]);
        records[firstOrder + static_cast<std::uint32_t>(i)] = order.Take();
    }

    // Writes one 16-bit value as a record of its own. The version at the end has the same form and
    // goes through it too, though it counts nothing.
    const auto count = [&](std::uint32_t number, std::size_t value) {
        Bytes b;
        b.U16(static_cast<std::uint32_t>(value));
        records[number] = b.Take();
    };
    count(countHeaders, set.Devices.size());
    count(countBufs, set.Areas.size());
    count(countAdptrs, set.Adapters.size());
    count(countVndrs, set.Vendors.size());
    count(versionRecord, set.Version);
    return records;
}

}  // namespace vxdbdata
