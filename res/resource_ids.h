/*
 * Plain constants that name the window's pictures, sounds, controls and commands; PictureFile and
 * WaveFile build file names from some of them, so a changed number changes the file looked for.
 */
#pragma once
// Resource, control and command numbers of the window.

namespace ironwake {

constexpr int IDD_GAME = 102;
constexpr int IDR_MENU = 150;
constexpr int IDI_GAME = 128;
constexpr int IDC_AIM = 104;

// Ship pictures: vertical 132 + i, horizontal 139 + i.
constexpr int IDB_SHIP_VERTICAL = 132;
// With five ships the pictures take 132 to 136 and 139 to 143; a sixth horizontal one would still
// fit before IDW_DROP at 145.
constexpr int IDB_SHIP_HORIZONTAL = 139;
constexpr int IDB_HIT = 153;
constexpr int IDB_MISS = 154;
constexpr int IDB_WRECK = 155;

constexpr int IDW_DROP = 145;
constexpr int IDW_SHOT = 146;
constexpr int IDW_MISS = 147;
constexpr int IDW_HIT = 148;
constexpr int IDW_SUNK = 152;
constexpr int IDW_INCOMING = 156;

constexpr int IDC_PLAYERS = 1001;
constexpr int IDC_READY = 1002;
constexpr int IDC_CHAT_INPUT = 1004;
constexpr int IDC_SEND = 1005;
constexpr int IDC_LOG = 1007;
constexpr int IDC_RANDOM = 1008;

constexpr int ID_GAME_RESET = 32771;
constexpr int ID_GAME_EXIT = 32772;
constexpr int ID_OPTIONS_SOUND = 32773;
constexpr int ID_GAME_START = 32774;
constexpr int ID_GAME_PLAY_AGAIN = 32775;
constexpr int ID_OPTIONS_HINTS = 32776;
constexpr int ID_OPTIONS_SHOT_LOG = 32790;
constexpr int ID_OPTIONS_COORDINATES = 32791;

}  // namespace ironwake
