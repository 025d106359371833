/*
 * Implements the identifiers and the inner nodes of the option tree. An operation by id first
 * compares the node's own id and acts on the node itself when it matches; otherwise it goes down
 * to the children whose subtree holds the id, where the same test is made again. Since that search
 * ignores switches, the operations test them themselves. Switching, resetting and copying go to
 * every holder of an id, while checking, transferring and reading a record stop at one. Saving
 * recurses through the tree once per priority and collects the next lower priority on the way
 * back.
 */
#include "srvutil.h"

#include <stdexcept>

#include "clexpt.h"
#include "clutil.h"

void clID<clVXOptIDType>::Read(std::istream& stream)
{
    clBinaryIO<std::uint16_t> value;
    std::uint16_t id = 0;
    clBinaryIO<std::uint16_t>::Read(stream, value).Get(id);
    Id = id;
}

void clID<clVXOptIDType>::Write(std::ostream& stream) const
{
    clBinaryIO<std::uint16_t> value;
    // The cast keeps the low half: 0x12345 goes out as 0x2345 and comes back as 0x2345, which
    // IsEqual, comparing all 32 bits, does not match with the original. Option ids therefore have
    // to stay below 65536 to be found again.
    clBinaryIO<std::uint16_t>::Write(stream, value = static_cast<std::uint16_t>(Id));
}

bool clID<clVXOptIDType>::IsEqual(const clIDInterface& other) const
{
    const auto* id = dynamic_cast<const clID<clVXOptIDType>*>(&other);
    return id && id->Id == Id;
}

bool clID<clVXGrpIDType>::IsEqual(const clIDInterface& other) const
{
    const auto* id = dynamic_cast<const clID<clVXGrpIDType>*>(&other);
    // Variants are equal only when they hold the same alternative, so the number 5 and the text
    // "5" are different groups.
    return id && id->Name == Name;
}

namespace {
constexpr char kMagic[] = "KTR-";
constexpr std::size_t kMagicLength = sizeof kMagic - 1;
}  // namespace

clID<clVXSrvIDType>::clID(const char* name) : Text(kMagic)
{
    const std::string own = name ? name : "";
    // Write narrows the length to one byte: 4 + 251 = 255 still fits, one character more would
    // wrap to 0.
    if (own.size() > maxName)
        throw std::length_error("server name \"" + own.substr(0, 16) + "...\" is longer than " +
                                std::to_string(maxName) + " characters");
    Text += own;
}

void clID<clVXSrvIDType>::Read(std::istream& stream)
{
    clBinaryIO<std::uint8_t> lengthField;
    std::uint8_t length = 0;
    clBinaryIO<std::uint8_t>::Read(stream, lengthField).Get(length);
    std::string text(length, '\0');
    stream.read(text.data(), length);
    if (stream.gcount() != length)
        vxThrow(clXIO(), this, __FILE__, __LINE__);
    // A text shorter than the prefix compares unequal too, so a length byte of 0 ends here.
    // Testing the prefix before the whole text separates a foreign file from one of another
    // server.
    if (text.compare(0, kMagicLength, kMagic) != 0)
        vxThrow(clXDataFormat(0), this, __FILE__, __LINE__);
    if (text != Text)
        vxThrow(clXUnSuppFormat(), this, __FILE__, __LINE__);
}

void clID<clVXSrvIDType>::Write(std::ostream& stream) const
{
    if (!stream.good())
        return;
    clBinaryIO<std::uint8_t> lengthField;
    clBinaryIO<std::uint8_t>::Write(stream, lengthField = static_cast<std::uint8_t>(Text.size()));
    stream.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    if (!stream.good())
        vxThrow(clXIO(), this, __FILE__, __LINE__);
}

template <class IdTag>
void clOptSrv<IdTag>::SwitchOn()
{
    // The states below are overwritten, not remembered: a child that was switched off on its own
    // before is on afterwards.
    Switch.On();
    for (auto& child : Nodes)
        child->SwitchOn();
}

template <class IdTag>
void clOptSrv<IdTag>::SwitchOff()
{
    Switch.Off();
    for (auto& child : Nodes)
        child->SwitchOff();
}

template <class IdTag>
bool clOptSrv<IdTag>::IsValid()
{
    if (IsOff())
        return true;
    for (auto& child : Nodes)
        if (child->IsOn() && !child->IsValid())
            return false;
    return true;
}

template <class IdTag>
void clOptSrv<IdTag>::SetDefault()
{
    if (IsOff())
        return;
    for (auto& child : Nodes)
        child->SetDefault();
}

template <class IdTag>
unsigned clOptSrv<IdTag>::Transfer(int direction, clOptControl& control)
{
    if (IsOff())
        return 0;
    const clID<clVXOptIDType> id(control.GetId());
    // The switch is tested together with the id, so a switched-off child does not end the search
    // and a later child with the same id can still answer.
    for (auto& child : Nodes)
        if (child->IsOn() && child->IsIdExist(id))
            return child->Transfer(direction, control);
    return 0;
}

template <class IdTag>
bool clOptSrv<IdTag>::IsIdExist(const clIDInterface& id) const
{
    return Id.IsEqual(id) || FirstHolder(id) != nullptr;
}

template <class IdTag>
clOptSrvInterface* clOptSrv<IdTag>::FirstHolder(const clIDInterface& id) const
{
    for (auto& child : Nodes)
        if (child->IsIdExist(id))
            return child.get();
    return nullptr;
}

template <class IdTag>
template <class Step>
void clOptSrv<IdTag>::ForEachHolder(const clIDInterface& id, Step step)
{
    // Only this node's switch is tested. A holder that is itself off still gets the step and
    // decides for itself.
    if (IsOn())
        for (auto& child : Nodes)
            if (child->IsIdExist(id))
                step(*child);
}

template <class IdTag>
void clOptSrv<IdTag>::SwitchOn(const clIDInterface& id)
{
    // The own id is compared before any switch is looked at, so a switched-off group can be
    // switched on again by its id. An option below it stays out of reach until then.
    if (Id.IsEqual(id))
        SwitchOn();
    else
        ForEachHolder(id, [&id](clOptSrvInterface& child) { child.SwitchOn(id); });
}

template <class IdTag>
void clOptSrv<IdTag>::SwitchOff(const clIDInterface& id)
{
    if (Id.IsEqual(id))
        SwitchOff();
    else
        ForEachHolder(id, [&id](clOptSrvInterface& child) { child.SwitchOff(id); });
}

template <class IdTag>
bool clOptSrv<IdTag>::IsValid(const clIDInterface& id)
{
    if (Id.IsEqual(id))
        return IsOn() ? IsValid() : true;
    if (IsOn())
        if (clOptSrvInterface* holder = FirstHolder(id))
            return holder->IsValid(id);
    return true;
}

template <class IdTag>
void clOptSrv<IdTag>::SetDefault(const clIDInterface& id)
{
    if (!Id.IsEqual(id))
        ForEachHolder(id, [&id](clOptSrvInterface& child) { child.SetDefault(id); });
    else if (IsOn())
        SetDefault();
}

template <class IdTag>
void clOptSrv<IdTag>::GetData(const clIDInterface& id, clOptSrvInterface& destination)
{
    // Here the node is the source, in SetData the destination. CopyData is empty in this class, so
    // a group's own id copies nothing.
    if (!Id.IsEqual(id))
        ForEachHolder(id, [&](clOptSrvInterface& child) { child.GetData(id, destination); });
    else if (IsOn())
        CopyData(destination, *this);
}

template <class IdTag>
void clOptSrv<IdTag>::SetData(const clIDInterface& id, const clOptSrvInterface& source)
{
    if (!Id.IsEqual(id))
        ForEachHolder(id, [&](clOptSrvInterface& child) { child.SetData(id, source); });
    else if (IsOn())
        CopyData(*this, source);
}

template <class IdTag>
void clOptSrv<IdTag>::ReadRecord(std::istream& stream, const clIDInterface& id)
{
    if (Id.IsEqual(id)) {
        if (IsOn())
            Load(stream);
        return;
    }
    // Only the first holder reads: a second would take the next record's
    // bytes for this one's.
    if (clOptSrvInterface* holder = FirstHolder(id))
        holder->ReadRecord(stream, id);
}

template <class IdTag>
void clOptSrv<IdTag>::SavePass(std::ostream& stream, const clPriority& current, clPriority& next)
{
    if (IsOff()) {
        next.Assign(current);
        return;
    }
    // While best equals current, no lower priority has been found. With current 65535 and children
    // answering 10 and then 200, best goes to 10 and then to 200; in the pass for 200, an answer
    // of 200 is not less than current and is ignored, which leaves 10.
    clPriority best(current);
    for (auto& child : Nodes) {
        if (child->IsOff())
            continue;
        // Each child starts from current, the answer that means it has nothing lower.
        clPriority candidate(current);
        child->SavePass(stream, current, candidate);
        if (candidate.IsLess(current) && (candidate.IsGreater(best) || best.IsEqual(current)))
            best.Assign(candidate);
    }
    next.Assign(best);
}

template <class IdTag>
clOptSrvInterface* clOptSrv<IdTag>::AddChild(std::unique_ptr<clOptSrvInterface> child)
{
    if (IsOff() || !child)
        return nullptr;
    Nodes.push_back(std::move(child));
    // The pointer stays good when the vector grows, because only the owning pointers move, not the
    // nodes.
    return Nodes.back().get();
}

// The member definitions are in this source file and the header declares these instantiations
// extern, so a further id tag needs its own line here.
template class clOptSrv<clVXGrpIDType>;
template class clOptSrv<clVXSrvIDType>;
