// The simulated instrument as every process of the login session sees it: the one record that
// meridan-sim writes and the driver library reads. Plain data, no locking; SimStateFolder stores
// it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SimState
{
    struct Event
    {
        uint64_t seq;
        int32_t code;
    };

    bool connected = false;
    std::string serial;
    // Counts connects, so that a re-plug between two looks is told apart from no change.
    uint64_t connection = 0;
    uint64_t presses = 0;
    // Number of notifications ever recorded; the journal holds the most recent ones, oldest first.
    uint64_t seq = 0;
    std::deque<Event> journal;

    // Plugs in an instrument with this serial. Connected with another serial: a disconnect comes
    // first. Connected with the same serial: nothing changes.
    void Connect(const std::string& newSerial);
    void Disconnect();
    // Returns false, changing nothing, while no instrument is connected.
    bool Press();

    // The notification codes, in order, that take a watcher that last saw `before` to this state:
    // the journal's when it reaches back far enough, otherwise those of Reconcile.
    std::vector<int32_t> NotificationsSince(const SimState& before) const;
    // Only the connection changes between two states: a disconnect and/or a connect.
    static std::vector<int32_t> Reconcile(const SimState& before, const SimState& after);

    std::string Format() const;
    // Returns false, leaving `state` unspecified, when the text is not a well-formed record.
    static bool Parse(const std::string& text, SimState& state);
};

// A serial number is 1 to 64 characters of well-formed UTF-8, each one that shows itself, a
// space, or a combining mark on a character that shows itself (at most 3 on one), and not only
// spaces and blanks (SerialCharacters); one of its visible characters is ASCII or has a glyph in
// the installed fonts (FontCoverage). On false, `why` says what is wrong in a short phrase. The
// UTF-8 is checked by a decoder of the driver's own: it stands in for a foreign library, which
// shares no code with the program.
bool IsValidSerial(const std::string& serial, std::string& why);
