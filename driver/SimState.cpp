/*
 * Holds what is known of the simulated instrument, with a numbered journal of what happened to it,
 * and converts both to text and back. Connect, Disconnect and Press change the fields and log each
 * change through Record. Whoever keeps an earlier copy learns from NotificationsSince what has
 * happened since, with Reconcile as the fallback when the journal does not reach back that far.
 * Parse accepts only text whose fields agree with each other. Connect does not check its serial:
 * callers do so with IsValidSerial first, since Parse refuses a state whose serial fails it.
 */
#include "driver/SimState.h"

#include "driver/MeridanDriver.h"
#include "driver/FontCoverage.h"
#include "driver/SerialCharacters.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace
{

// Parse refuses text with any other first line, so a change to this line makes states already
// written unreadable.
const char* const Header = "zel-meridan-sim-state 1";
const size_t JournalLength = 32;
const size_t MaxSerialCharacters = 64;
const int MaxMarksPerCharacter = 3;

// Numbers the event with the raised seq, so the newest entry's number equals seq, as Parse
// demands. The oldest entries go once there are more than 32: after 40 events the journal holds 9
// to 40.
void Record(SimState& state, int32_t code)
{
    state.journal.push_back({++state.seq, code});
    while (state.journal.size() > JournalLength)
        state.journal.pop_front();
}

bool ReadNumber(const std::string& text, uint64_t& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be one number: "12x" stops before the end, and a sign, a leading space
    // or a value beyond 64 bits fails too.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Decodes one UTF-8 sequence at `i`, advancing it; false on a malformed or overlong sequence.
bool NextCodePoint(const std::string& text, size_t& i, uint32_t& cp)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0)
        return false;
    // Indexed by the sequence's length, this keeps the lead byte's share of the code point. For C3
    // A9, C3 leaves 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
    static const unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    cp = lead & LeadBits[length];
    // Checked before the loop, which would otherwise read past a sequence cut off at the end of
    // the text.
    if (i + length > text.size())
        return false;
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length. C0 AF decodes to 0x2F, below 0x80, and is
    // refused, so a character has only one accepted spelling. Surrogates are refused as well, as
    // SerialCharacters::Classify requires.
    static const uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += length;
    return true;
}

} // namespace

void SimState::Connect(const std::string& newSerial)
{
    if (connected && serial == newSerial)
        return;
    // Replacing an instrument logs its disconnection first, so a listener sees the old one go
    // before the new one comes.
    if (connected)
        Record(*this, I1_NOTIFY_DISCONNECTED);
    connected = true;
    serial = newSerial;
    // Raised for each new connection, even of a serial used before; this is how SimDriver::Follow
    // and Reconcile notice a reconnect. Disconnect leaves it alone.
    ++connection;
    Record(*this, I1_NOTIFY_CONNECTED);
}

void SimState::Disconnect()
{
    if (!connected)
        return;
    connected = false;
    // Parse refuses a serial in a disconnected state, and Format writes none.
    serial.clear();
    Record(*this, I1_NOTIFY_DISCONNECTED);
}

bool SimState::Press()
{
    if (!connected)
        return false;
    ++presses;
    Record(*this, I1_NOTIFY_BUTTON);
    return true;
}

std::vector<int32_t> SimState::NotificationsSince(const SimState& before) const
{
    std::vector<int32_t> codes;
    if (seq == before.seq)
        return codes;
    // The journal is enough only if it still holds the event right after `before`. With before.seq
    // 8, a journal starting at 9 will do; one starting at 10 has lost event 9. A seq lower than
    // before's means the state was begun anew, so its numbers cannot be compared.
    if (seq < before.seq || journal.empty() || journal.front().seq > before.seq + 1)
        return Reconcile(before, *this);
    for (const Event& event : journal)
    {
        if (event.seq > before.seq)
            codes.push_back(event.code);
    }
    return codes;
}

// Works out the notifications from the two end states alone. Button presses and connections that
// came and went in between are not reported. A different connection number gives a disconnect and
// then a connect, even for the same serial.
std::vector<int32_t> SimState::Reconcile(const SimState& before, const SimState& after)
{
    std::vector<int32_t> codes;
    const bool same = before.connected && after.connected && before.connection == after.connection;
    if (before.connected && !same)
        codes.push_back(I1_NOTIFY_DISCONNECTED);
    if (after.connected && !same)
        codes.push_back(I1_NOTIFY_CONNECTED);
    return codes;
}

std::string SimState::Format() const
{
    std::ostringstream out;
    out << Header << '\n'
        << "connected " << (connected ? "yes" : "no") << '\n'
        << "connection " << connection << '\n'
        << "presses " << presses << '\n'
        << "seq " << seq << '\n';
    for (const Event& event : journal)
        out << "event " << event.seq << ' ' << event.code << '\n';
    // Last, and to the end of its line: a serial may contain spaces.
    if (connected)
        out << "serial " << serial << '\n';
    return out.str();
}

// Reads what Format writes, with the lines after the header in any order except that events must
// follow one another. Unknown keys and lines without a space are refused. On false `state` may be
// partly filled and must not be used.
bool SimState::Parse(const std::string& text, SimState& state)
{
    state = SimState();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Header)
        return false;
    bool haveConnected = false;
    bool haveSerial = false;
    while (std::getline(in, line))
    {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            return false;
        const std::string key = line.substr(0, space);
        // Everything after the first space, so a serial keeps its own spaces, leading ones
        // included.
        const std::string value = line.substr(space + 1);
        if (key == "connected")
        {
            if (value != "yes" && value != "no")
                return false;
            state.connected = value == "yes";
            haveConnected = true;
        }
        else if (key == "serial")
        {
            std::string why;
            if (!IsValidSerial(value, why))
                return false;
            state.serial = value;
            haveSerial = true;
        }
        else if (key == "connection" || key == "presses" || key == "seq")
        {
            uint64_t& field = key == "connection" ? state.connection
                              : key == "presses"  ? state.presses
                                                  : state.seq;
            if (!ReadNumber(value, field))
                return false;
        }
        else if (key == "event")
        {
            const size_t split = value.find(' ');
            uint64_t seq = 0;
            uint64_t code = 0;
            if (split == std::string::npos || !ReadNumber(value.substr(0, split), seq) ||
                !ReadNumber(value.substr(split + 1), code) ||
                (code != 0 && code != 1 && code != 1000))
                return false;
            // Events must be numbered without gaps; NotificationsSince looks only at the first
            // number to tell whether any are missing.
            if (!state.journal.empty() && seq != state.journal.back().seq + 1)
                return false;
            state.journal.push_back({seq, static_cast<int32_t>(code)});
        }
        else
        {
            return false;
        }
    }
    // The connected line is required, and a serial must be there exactly when it says yes.
    if (!haveConnected || haveSerial != state.connected)
        return false;
    // The last event must carry the state's seq; without events, seq must be 0. A reader would
    // otherwise miss changes that seq says took place.
    return state.journal.empty() ? state.seq == 0 : state.journal.back().seq == state.seq;
}

bool IsValidSerial(const std::string& serial, std::string& why)
{
    if (serial.empty())
    {
        why = "the serial number is empty";
        return false;
    }
    // Counts code points, not bytes or visible characters: an "e" with a separate accent mark
    // counts as 2. The limit is tested after the loop, so an unacceptable character is reported
    // ahead of the length.
    size_t characters = 0;
    bool shown = false;
    bool drawable = false;
    // Marks on the character before; -1 while there is no visible character to carry one.
    int marks = -1;
    std::vector<uint32_t> undecided; // visible characters outside ASCII, for the fonts to judge
    // NextCodePoint moves `i` on by one whole sequence, which is why the loop's header does not.
    for (size_t i = 0; i < serial.size(); ++characters)
    {
        uint32_t cp = 0;
        if (!NextCodePoint(serial, i, cp))
        {
            why = "the serial number is not valid UTF-8";
            return false;
        }
        switch (SerialCharacters::Classify(cp))
        {
        case SerialCharacters::Kind::Shown:
            shown = true;
            marks = 0;
            // Printable ASCII is taken as drawable without asking the fonts.
            if (cp < 0x80)
                drawable = true;
            else if (undecided.size() < MaxSerialCharacters)
                undecided.push_back(cp);
            break;
        case SerialCharacters::Kind::Space:
            // A mark right after a space is refused, as it would have no visible character to sit
            // on.
            marks = -1;
            break;
        case SerialCharacters::Kind::Mark:
            if (marks < 0)
            {
                why = "the serial number has a combining mark with no character to carry it";
                return false;
            }
            // Stacked any higher, marks run into the line above.
            if (++marks > MaxMarksPerCharacter)
            {
                why = "the serial number stacks more than 3 combining marks on one character";
                return false;
            }
            break;
        case SerialCharacters::Kind::Control:
            why = "the serial number contains a control character";
            return false;
        case SerialCharacters::Kind::Invisible:
            why = "the serial number contains an invisible or direction-changing character";
            return false;
        case SerialCharacters::Kind::NoGlyph:
            why = "the serial number contains a private-use or unassigned character";
            return false;
        }
    }
    if (!shown)
    {
        why = "the serial number is only spaces or blank characters";
        return false;
    }
    if (characters > MaxSerialCharacters)
    {
        why = "the serial number is longer than 64 characters";
        return false;
    }
    // Only a serial without ASCII asks the fonts, and only until one character can be drawn.
    for (size_t k = 0; !drawable && k < undecided.size(); ++k)
        drawable = FontCoverage::CanDraw(undecided[k]);
    if (!drawable)
    {
        why = "the serial number has no character the installed fonts can draw";
        return false;
    }
    return true;
}
