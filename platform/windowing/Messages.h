#pragma once
// Window messages, notifications, commands and message-box types, with their classic numbers.
#include "platform/core/WinTypes.h"

constexpr UINT WM_PAINT = 0x000F, WM_ICONERASEBKGND = 0x0027, WM_QUERYDRAGICON = 0x0037, WM_SETICON = 0x0080;
constexpr UINT WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

constexpr WORD BN_CLICKED = 0, LBN_SELCHANGE = 1, LBN_DBLCLK = 2, EN_CHANGE = 0x0300;

constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2;
constexpr UINT LB_ADDSTRING = 0x0180, LB_SETCURSEL = 0x0186, LB_GETCURSEL = 0x0188, LB_GETCOUNT = 0x018B;
constexpr int LB_ERR = -1;

constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;

constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
constexpr UINT ID_HELP = 0xE146;

constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
               MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;

constexpr UINT MF_STRING = 0x0, MF_SEPARATOR = 0x800;
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
constexpr int SM_CXICON = 11, SM_CYICON = 12;

// lParam of a WM_COMMAND that a control raised (a menu command has 0 there).
constexpr LPARAM kFromControl = 1;
