#pragma once

// A notifier for tests: it answers the reports it is shown from a script of
// answers and records each report. The script outlives the notifier, which
// the error manager owns and frees when it is closed.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clerrmngr.h"

// What a report showed.
struct ShownReport {
    std::uint16_t ErrNo = 0;
    ERR_TYPE ErrType = errNone;
    std::uint8_t ErrOpt = 0;
    std::optional<std::string> Text;  // none for a report without text
    std::uint32_t Window = 0;
};

class NotifyScript {
public:
    // Reports beyond the queued answers get `otherwise`; by default resOk,
    // the answer of a closed dialog.
    explicit NotifyScript(ERR_RESULT otherwise = resOk) : Otherwise(otherwise) {}
    // Queues the answer to the next report.
    void Answer(ERR_RESULT result) { Answers.push_back(result); }
    const std::vector<ShownReport>& Shown() const { return Reports; }
    // Forgets the reports shown so far, for a test that runs several steps.
    void ClearShown() { Reports.clear(); }
    // The reports shown, one line each, for a failure's message.
    std::string Told() const
    {
        std::string lines;
        for (const ShownReport& r : Reports)
            lines += "\n  report " + std::to_string(r.ErrNo) + (r.Text ? ": " + *r.Text : std::string());
        return lines;
    }
    // Answers still queued when the test ends point to a report that never came.
    std::size_t Unanswered() const { return Answers.size(); }

private:
    friend class ScriptedNotifier;
    ERR_RESULT Otherwise;
    std::deque<ERR_RESULT> Answers;
    std::vector<ShownReport> Reports;
};

class ScriptedNotifier : public clBasicErrNtfy {
public:
    explicit ScriptedNotifier(std::shared_ptr<NotifyScript> script) : Script(std::move(script)) {}
    ERR_RESULT Notify(const clBasicErr& err) override;

private:
    std::shared_ptr<NotifyScript> Script;
};
