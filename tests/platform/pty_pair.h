#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A pseudo-terminal pair for tests. The test plays the far side on the
// master; the code under test opens the slave by its path. The pair keeps a
// slave descriptor of its own, so the master never sees a hang-up while the
// code under test closes and reopens the slave.
class PtyPair {
public:
    PtyPair();  // both sides raw
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return SlavePath_; }
    int Master() const { return Master_; }

    // Leaves on the slave what another program could have left: a cooked
    // terminal with echo, signals, line editing, newline translation and
    // XON/XOFF with space and DLE as the flow characters.
    void Dirty();

    void Send(std::span<const std::uint8_t> bytes);
    // Waits up to ms until the slave has count bytes of input queued (also
    // while the code under test has it closed); false on time-out.
    bool WaitQueued(int count, int ms = 3000);
    // The bytes that reach the master within ms milliseconds, stopping as
    // soon as count have come.
    std::vector<std::uint8_t> Receive(std::size_t count, int ms = 3000);
    // The far side goes away: the master is closed, the slave hung up.
    void HangUp();

private:
    int Master_ = -1;
    int Slave_ = -1;
    std::string SlavePath_;
};
