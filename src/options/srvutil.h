#pragma once

// The option tree. The option server is the root, groups are below it and
// the options themselves are the leaves; every node answers the same
// interface, so that a caller reaches any option from the root by its id:
// switches it on or off, asks whether its value is valid, resets it, copies
// its value out or in, and reads its record of the project file. Save passes
// by falling priority decide the order of the records in that file.
//
// A node is on from construction. Whether a node is on decides whether the
// by-id operations reach below it and whether its records are saved; reading
// a record into a leaf does not look at the leaf's own switch.

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "optctl.h"

// A save priority: unsigned 16 bits, never stored.
class clPriority {
public:
    explicit clPriority(std::uint16_t value = 0) : Value(value) {}
    std::uint16_t Get() const { return Value; }
    bool IsEqual(const clPriority& other) const { return Value == other.Value; }
    bool IsGreater(const clPriority& other) const { return Value > other.Value; }
    bool IsLess(const clPriority& other) const { return Value < other.Value; }
    void Assign(const clPriority& other) { Value = other.Value; }

private:
    std::uint16_t Value;
};

// A node's on/off state, on from construction, never stored.
class clSwitch {
public:
    void On() { State = 1; }
    void Off() { State = 0; }
    bool IsOn() const { return State != 0; }
    bool IsOff() const { return State == 0; }

private:
    int State = 1;
};

// The identifier of a node. Identifiers of different kinds never match.
class clIDInterface {
public:
    virtual ~clIDInterface() = default;
    // The bytes of the identifier on file.
    virtual std::uint32_t GetSize() const = 0;
    virtual void Read(std::istream& stream) = 0;
    virtual void Write(std::ostream& stream) const = 0;
    virtual bool IsEqual(const clIDInterface& other) const = 0;
};

struct clVXOptIDType {};  // an option: a 32-bit number, 16 bits on file
struct clVXGrpIDType {};  // a group: its name, never stored
struct clVXSrvIDType {};  // the server: its name, the project file's header

template <class Tag>
class clID;

template <>
class clID<clVXOptIDType> : public clIDInterface {
public:
    explicit clID(std::uint32_t id) : Id(id) {}
    std::uint32_t Get() const { return Id; }
    std::uint32_t GetSize() const override { return 2; }
    // 16 bits, zero-extended.
    void Read(std::istream& stream) override;
    // The low 16 bits.
    void Write(std::ostream& stream) const override;
    bool IsEqual(const clIDInterface& other) const override;

private:
    std::uint32_t Id;
};

// A group's name: a resource number or a text.
using TResId = std::variant<std::uint32_t, std::string>;

template <>
class clID<clVXGrpIDType> : public clIDInterface {
public:
    explicit clID(TResId name) : Name(std::move(name)) {}
    const TResId& Get() const { return Name; }
    std::uint32_t GetSize() const override { return 0; }
    void Read(std::istream&) override {}
    void Write(std::ostream&) const override {}
    bool IsEqual(const clIDInterface& other) const override;

private:
    TResId Name;
};

template <>
class clID<clVXSrvIDType> : public clIDInterface {
public:
    // The longest server name: "KTR-" and the name fit the length byte.
    static constexpr std::size_t maxName = 251;

    // std::length_error for a name longer than maxName; null counts as "".
    explicit clID(const char* name);
    // The header text, "KTR-" and the server name.
    const std::string& Get() const { return Text; }
    std::uint32_t GetSize() const override { return 0; }
    // The project file's header: clXIO when the file ends inside it,
    // clXDataFormat when it does not begin with "KTR-", clXUnSuppFormat when
    // it names another server.
    void Read(std::istream& stream) override;
    // One length byte, then the text without a terminator; nothing when the
    // stream is not good.
    void Write(std::ostream& stream) const override;
    bool IsEqual(const clIDInterface&) const override { return false; }

private:
    std::string Text;
};

// Every node of the tree.
class clOptSrvInterface {
public:
    virtual ~clOptSrvInterface() = default;

    // This node and its whole subtree.
    virtual void SwitchOn() = 0;
    virtual void SwitchOff() = 0;
    // This node's own switch.
    virtual bool IsOff() const = 0;
    virtual bool IsOn() const = 0;
    // A leaf: its value is valid; a group or the server: every switched-on
    // child is.
    virtual bool IsValid() = 0;
    // A leaf: its default; a group or the server: every child's defaults.
    virtual void SetDefault() = 0;
    virtual void GetPriority(clPriority& out) const = 0;
    // The node's own content on a stream; only the server has any (the whole
    // project file).
    virtual void Load(std::istream& stream) = 0;
    virtual void Save(std::ostream& stream) = 0;
    virtual int IsSupported() const = 0;
    // Exchanges a value with the control bound to it: direction 1 option to
    // control, 0 control to option, any other nothing.
    virtual unsigned Transfer(int direction, clOptControl& control) = 0;
    // Copies the source's value into the destination when both are leaves of
    // this node's value type.
    virtual void CopyData(clOptSrvInterface& destination, const clOptSrvInterface& source) = 0;
    // This node or one below it has the id; switches play no part.
    virtual bool IsIdExist(const clIDInterface& id) const = 0;

    // The by-id forms reach a node only through switched-on nodes.
    virtual void SwitchOn(const clIDInterface& id) = 0;
    virtual void SwitchOff(const clIDInterface& id) = 0;
    // An id that no switched-on node holds counts as valid.
    virtual bool IsValid(const clIDInterface& id) = 0;
    virtual void SetDefault(const clIDInterface& id) = 0;
    // Copies the value of the switched-on option with the id into destination.
    virtual void GetData(const clIDInterface& id, clOptSrvInterface& destination) = 0;
    // Copies the source's value into the switched-on option with the id.
    virtual void SetData(const clIDInterface& id, const clOptSrvInterface& source) = 0;
    // The first option with the id reads the rest of its record (its id has
    // been read).
    virtual void ReadRecord(std::istream& stream, const clIDInterface& id) = 0;
    // Writes the records of priority current of the switched-on options and
    // answers in next the highest priority below current among them, or
    // current itself when there is none.
    virtual void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) = 0;
};

// A node with children: the base of groups and of the server. It owns its
// children, in the order they were added.
template <class IdTag>
class clOptSrv : public clOptSrvInterface {
public:
    clOptSrv(clID<IdTag> id, std::uint16_t priority) : Priority(priority), Id(std::move(id)) {}
    clOptSrv(const clOptSrv&) = delete;
    clOptSrv& operator=(const clOptSrv&) = delete;

    void SwitchOn() override;
    void SwitchOff() override;
    bool IsOff() const override { return Switch.IsOff(); }
    bool IsOn() const override { return Switch.IsOn(); }
    // True when off; else false as soon as a switched-on child is invalid.
    bool IsValid() override;
    // Nothing when off; else every child's, on or off.
    void SetDefault() override;
    void GetPriority(clPriority& out) const override { out.Assign(Priority); }
    void Load(std::istream&) override {}
    void Save(std::ostream&) override {}
    int IsSupported() const override { return 1; }
    // 0 when off; else the first switched-on child that holds the control's
    // id transfers, and its answer is the answer (0 when there is none).
    unsigned Transfer(int direction, clOptControl& control) override;
    void CopyData(clOptSrvInterface&, const clOptSrvInterface&) override {}
    bool IsIdExist(const clIDInterface& id) const override;
    void SwitchOn(const clIDInterface& id) override;
    void SwitchOff(const clIDInterface& id) override;
    bool IsValid(const clIDInterface& id) override;
    void SetDefault(const clIDInterface& id) override;
    void GetData(const clIDInterface& id, clOptSrvInterface& destination) override;
    void SetData(const clIDInterface& id, const clOptSrvInterface& source) override;
    void ReadRecord(std::istream& stream, const clIDInterface& id) override;
    void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) override;

    const clID<IdTag>& GetIdent() const { return Id; }
    clID<IdTag>& GetIdent() { return Id; }

protected:
    // Takes the child; nothing is added while the node is off (the child is
    // then dropped) and null is answered.
    clOptSrvInterface* AddChild(std::unique_ptr<clOptSrvInterface> child);
    // The first child that holds the id, whatever the switches; or null.
    clOptSrvInterface* FirstHolder(const clIDInterface& id) const;
    const std::vector<std::unique_ptr<clOptSrvInterface>>& Children() const { return Nodes; }

private:
    // While the node is on: step(child) for every child that holds the id.
    template <class Step>
    void ForEachHolder(const clIDInterface& id, Step step);

    std::vector<std::unique_ptr<clOptSrvInterface>> Nodes;
    clSwitch Switch;
    clPriority Priority;
    clID<IdTag> Id;
};

extern template class clOptSrv<clVXGrpIDType>;
extern template class clOptSrv<clVXSrvIDType>;
