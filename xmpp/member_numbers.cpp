/*
 * Compares the range of numbers a message covers with the next one expected, and moves that on
 * unless all of it was had.
 */
#include "xmpp/member_numbers.h"

namespace ironwake::zorvex {

MemberNumbers::Take MemberNumbers::Taken(const std::string& session, uint64_t number,
                                         uint64_t count) {
    // Number 7 with count 3 ends at 9; if 8 was expected, one is skipped and 10 comes next.
    const uint64_t last = number + count - 1;
    Take take;
    if (session != m_session) {
        m_session = session;
        m_lossTold = false;
        take.kind = Take::Kind::NewRun;
    } else if (last < m_next) {
        take.kind = Take::Kind::Had;
        return take;
    } else if (number < m_next) {
        take.kind = Take::Kind::PartlyHad;
        take.skip = m_next - number;
    } else if (number > m_next) {
        take.kind = Take::Kind::Lost;
        take.from = m_next;
        take.missing = number - m_next;
        take.tell = !m_lossTold;
        m_lossTold = true;
    } else {
        m_archiveTried = false;
    }
    m_next = last + 1;
    return take;
}

}  // namespace ironwake::zorvex
