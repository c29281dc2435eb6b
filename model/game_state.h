#pragma once
// Everything one instance knows about the match. Match inherits it
// privately: the fields are its own members, which others read through its
// views and change through its intents and commands. The roster, battle and
// game-over flags follow the match's one stored phase.
#include <array>
#include <cstdint>
#include <string>

#include "model/board_store.h"
#include "model/cell.h"
#include "model/geometry.h"
#include "model/ship_table.h"

namespace ironwake {

struct ShipSlot {
    int bmp = 0;  // picture resource shown, 0 while none is loaded
    uint8_t nHits = 0;
    std::array<Cell, kMaxShipLength> cells{};  // the first `length` pairs are used
    bool bHorizontal = true;
    Rect rcShip;
    bool bDragging = false;
};

struct GameState {
    BoardStore m_boards;
    int32_t m_nPlayers = 0;
    uint8_t m_nOwnIndex = 0;
    uint8_t m_nTurn = 0;
    int32_t m_nReadyCount = 0;
    int32_t m_nOutCount = 0;
    bool m_bRosterSet = false;
    bool m_bReady = false;
    bool m_bBattleOn = false;
    bool m_bShotPending = false;
    bool m_bTargetBlocked = true;
    bool m_bGameOver = false;
    bool m_bHoverTarget = false;
    bool m_bSoundOn = true;
    uint32_t m_nPlacedMask = 0;
    std::string m_strStatus;
    int32_t m_nGridSize = 10;
    int32_t m_nCellSize = 16;
    std::array<ShipSlot, kShipCount> m_ships{};
    int32_t m_grabLeft = 0;
    int32_t m_grabTop = 0;
    int32_t m_grabRight = 0;
    int32_t m_grabBottom = 0;
    int m_bmpHit = 0;
    int m_bmpMiss = 0;
    int m_bmpWreck = 0;
};

}  // namespace ironwake
