/*
 * Plays a match record into a CGameDlg by handing it the recorded events as host texts.
 * Construction runs the record once to find where the match ends, then rewinds; Seek and Finish
 * afterwards move through it with Step. m_next is the index of the next event to play, and the
 * game, platform, owner, roster and revealed fleets belong to that point, which is why Restart
 * resets them together. Describe words an event straight from the record and leaves the game
 * alone.
 */
#include "replay/match_replay.h"

#include "model/ship_table.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// A name no member of the record has, for the watching game.
std::string WatcherName(const MatchRecord& record) {
    // Ends because a record holds finitely many names: with "Replay" and "replay1" taken, the
    // result is "replay2".
    for (int n = 0;; ++n) {
        std::string name = "replay" + (n == 0 ? std::string() : std::to_string(n));
        bool taken = false;
        for (const RecordEvent& event : record.events) {
            taken = taken || EqualsNoCase(event.name, name);
        }
        if (!taken) {
            return name;
        }
    }
}

}  // namespace

MatchReplay::MatchReplay(MatchRecord record, IFairPlayCrypto* crypto)
    : m_record(std::move(record)), m_crypto(crypto) {
    Restart();
    // This trial run stops at the end of the record or at the event that closes the match. Step
    // has already counted that event, so it is taken off below: closing on index 41 leaves m_next
    // at 42 and a match size of 41, events 0 to 40.
    while (!m_closed && Step()) {
    }
    m_matchSize = m_closed ? m_next - 1 : m_next;
    // Copied now because the Restart below empties m_roster.
    m_matchRoster = m_roster;
    // Members going as the room closes take their boards with them.
    while (m_matchSize > 0 && (m_record.events[m_matchSize - 1].kind == RecordEvent::Kind::Exit ||
                               m_record.events[m_matchSize - 1].kind == RecordEvent::Kind::Enter)) {
        --m_matchSize;
    }
    Restart();
}

MatchReplay::~MatchReplay() = default;

void MatchReplay::Restart() {
    // The old game is destroyed before the platform it was built on is replaced.
    m_game.reset();
    m_platform = std::make_unique<RecordPlatform>();
    m_game = std::make_unique<CGameDlg>(*m_platform);
    m_game->SetFairPlayCrypto(m_crypto);
    m_game->SetHintsOn(false);
    // Host window 0: nothing it says goes anywhere.
    m_game->OnInitDialog("0 0 replay " + WatcherName(m_record));
    m_next = 0;
    m_owner.clear();
    m_roster.clear();
    m_closed = false;
    m_revealed.clear();
}

bool MatchReplay::Step() {
    if (m_next >= m_record.events.size()) {
        return false;
    }
    // Counted at once, so announcements and chat, which return early below, still move the
    // position and the clock.
    const RecordEvent& event = m_record.events[m_next++];
    m_platform->AdvanceTo(event.ms);
    std::string text;
    switch (event.kind) {
        case RecordEvent::Kind::Enter:
            text = std::string("[ENTER]") + ENVELOPE_SEP + event.name;
            break;
        case RecordEvent::Kind::Exit:
            text = std::string("[EXIT]") + ENVELOPE_SEP + event.name;
            break;
        case RecordEvent::Kind::Owner:
            m_owner = event.name;
            // The one-character std::string matters: kOwnerReport is a const char*, and adding a
            // char to it would move the pointer instead of appending.
            text = kOwnerReport + std::string(1, ENVELOPE_SEP) + event.name;
            break;
        case RecordEvent::Kind::Command:
            text = event.name + ENVELOPE_SEP + event.text;
            break;
        case RecordEvent::Kind::Announce:
            // For the host alone: no game ever hears one.
            return true;
    }
    const HostRoute route = event.kind == RecordEvent::Kind::Command
                                ? RouteHostMessage(event.name, event.text)
                                : HostRoute::None;
    // Chat plays no part in the match, and a line of it could pass for a
    // verdict.
    if (route == HostRoute::Chat) {
        return true;
    }
    // Both values are taken before delivery, to compare with the game afterwards. A changed serial
    // closes the match only when a roster was already known, so the start that first sets the
    // roster is not taken for an end.
    const uint32_t serial = m_game->MatchSerial();
    const bool hadRoster = !m_roster.empty();
    m_game->ReceiveHostText(text);
    if (m_game->MatchSerial() != serial && hadRoster) {
        m_closed = true;
    }
    if (!hadRoster && route == HostRoute::Start && m_game->RosterSet()) {
        for (int p = 0; p < m_game->RosterSize(); ++p) {
            m_roster.push_back(m_game->Players().Text(p));
        }
    }
    if (route == HostRoute::Reveal) {
        // The key is the game's own text for the position, not the sender's name from the event,
        // so it comes from the same source as the names in m_roster.
        const int position = m_game->Players().Find(event.name);
        if (const RevealedFleet* fleet = m_game->RevealedFleetAt(position); fleet != nullptr) {
            m_revealed[m_game->Players().Text(position)] = *fleet;
        }
    }
    return true;
}

std::string MatchReplay::Describe(size_t index) const {
    if (index >= m_record.events.size()) {
        return {};
    }
    const RecordEvent& event = m_record.events[index];
    const std::string name = VisibleText(event.name);
    switch (event.kind) {
        case RecordEvent::Kind::Enter:
            return name + " entered the room";
        case RecordEvent::Kind::Exit:
            return name + " left the room";
        case RecordEvent::Kind::Owner:
            return name + " owns the battle";
        case RecordEvent::Kind::Announce:
            return name + " announced: " + VisibleText(event.text);
        case RecordEvent::Kind::Command:
            break;
    }
    const std::string& c = event.text;
    switch (RouteHostMessage(event.name, c)) {
        case HostRoute::Start:
            return name + " started the battle";
        case HostRoute::Ready:
            return name + " is ready";
        case HostRoute::Commit:
            return name + " committed to a fleet";
        case HostRoute::Reveal:
            return name + " revealed its fleet";
        case HostRoute::Fire:
            return name + " fired at " + VisibleText(Field(c, 1)) + ", row " +
                   std::to_string(FieldInt(c, 2)) + ", column " + std::to_string(FieldInt(c, 3));
        case HostRoute::Status:
            // A result other than CELL_HIT reads as a miss.
            return name + " answered: " + (FieldInt(c, 4) == CELL_HIT ? "a hit" : "a miss") +
                   " at row " + std::to_string(FieldInt(c, 2)) + ", column " +
                   std::to_string(FieldInt(c, 3));
        case HostRoute::Sunk:
            return name + " reported a ship sunk";
        case HostRoute::Out:
            return name + " is out";
        case HostRoute::Reset:
            return name + " reset the game";
        default:
            return name + ": " + VisibleText(c);
    }
}

void MatchReplay::Seek(size_t position) {
    // Going back means starting over: from 30 to 10 restarts and plays ten events, from 30 to 35
    // plays five. A position past the record stops at its end.
    if (position < m_next) {
        Restart();
    }
    while (m_next < position && Step()) {
    }
}

void MatchReplay::Finish() {
    while (Step()) {
    }
    // The record's clock stops with its host: what was not due by its last
    // event never came due in the room either.
    if (!m_closed && !m_roster.empty() && !m_owner.empty()) {
        // A match still open is closed by a reset in the owner's name, so an owner must be known.
        // Setting m_closed keeps a second Finish from sending another.
        m_game->ReceiveHostText(m_owner + ENVELOPE_SEP + "reset");
        m_closed = true;
    }
}

}  // namespace ironwake
