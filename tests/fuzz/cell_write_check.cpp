// Every write into the board store passes through here: the fuzzer links the
// core with --wrap for BoardStore::SetCell. A code outside 0 to 8 is caught
// the moment it is written; scanning all 50 boards after every text instead
// took most of the fuzzer's time.
#include <cstdint>
#include <cstdio>

#include "model/board_store.h"
#include "model/ship_table.h"

// The linker's names for the original and the wrapper of the member.
extern "C" bool __real__ZN8ironwake10BoardStore7SetCellEiiih(ironwake::BoardStore* store,
                                                             int position, int row, int column,
                                                             uint8_t code);

extern "C" bool __wrap__ZN8ironwake10BoardStore7SetCellEiiih(ironwake::BoardStore* store,
                                                             int position, int row, int column,
                                                             uint8_t code) {
    if (code > ironwake::CELL_WRECK) {
        std::fprintf(stderr, "a code %d is written to cell (%d, %d, %d)\n", code, position, row,
                     column);
        __builtin_trap();
    }
    return __real__ZN8ironwake10BoardStore7SetCellEiiih(store, position, row, column, code);
}
