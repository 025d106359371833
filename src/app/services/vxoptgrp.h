#pragma once

// The option group that holds every option of a project. While a project is
// saved, each option it writes advances the service hub's step count, so the
// gauge shows how far the save has got.

#include <cstddef>
#include <cstdint>

#include "bscopt.h"
#include "grpvexa.h"

class clService;

class clVxOptGrp : public TBscOptGrp {
public:
    explicit clVxOptGrp(TResId name);
    ~clVxOptGrp() override;

    // The hub whose step count the save advances; none until the group is
    // added to it.
    void SetService(clService* service) { m_pService = service; }
    std::size_t GetCount() const { return Children().size(); }

    // As every group's save pass; before each option written in this pass,
    // one step of the hub.
    void SavePass(std::ostream& stream, const clPriority& current, clPriority& next) override;

    // The option of class Opt with the id; null when the group has none.
    template <class Opt>
    Opt* Find(std::uint32_t id) const
    {
        for (const auto& child : Children()) {
            auto* leaf = dynamic_cast<clOptLeaf*>(child.get());
            if (leaf != nullptr && leaf->GetId() == id)
                return dynamic_cast<Opt*>(leaf);
        }
        return nullptr;
    }

private:
    clService* m_pService = nullptr;
};
