#include "resources/PitlarkResources.h"

#include "platform/windowing/Messages.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

std::vector<DialogTemplate> Dialogs() {
    using K = ControlKind;
    std::vector<DialogTemplate> d;

    d.push_back(
        {IDD_ABOUTBOX,
         "About Pitlark",
         "MS Sans Serif",
         8,
         217,
         55,
         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
         0,
         0,
         {
             {IDC_STATIC, K::Icon, "", 11, 17, 20, 20, kChild | SS_ICON, IDR_MAINFRAME},
             {IDC_STATIC, K::Static, "KRL Pitlark Version 1.2", 40, 10, 119, 8, kChild | SS_NOPREFIX},
             {IDC_STATIC, K::Static, "Finds KRL game servers and shows their status", 40, 27, 119, 8, kChild},
             {IDOK, K::PushButton, "OK", 178, 7, 32, 14, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
         }});

    d.push_back(
        {IDD_SERVERFINDER_DIALOG,
         "KRL Pitlark",
         "MS Sans Serif",
         8,
         259,
         163,
         DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         WS_EX_APPWINDOW,
         IDR_MENU,
         {
             {IDC_ADDRESS_EDIT, K::Edit, "", 7, 114, 50, 12,
              kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
             {IDC_STATIC, K::Static, "or Enter an IP Address....", 7, 103, 74, 8, kChild},
             {IDC_ADDRESS_LIST, K::ListBox, "", 7, 27, 110, 62,
              kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
              "Servers"},
             {IDC_STATIC, K::Static, "Double-Click an address", 7, 7, 75, 8, kChild},
             {IDC_STATIC, K::Static, "from the list below......", 7, 15, 63, 8, kChild},
             {IDC_POLL_CONTINUOUSLY, K::CheckBox, "P&oll Continuously", 7, 91, 64, 10,
              kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
             {IDC_PING_SERVER, K::PushButton, "&Ping Server", 7, 132, 50, 14,
              kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {IDC_STATIC, K::GroupBox, "Results", 121, 7, 131, 139, kChild | BS_GROUPBOX},
             {IDC_HOST, K::Edit, "", 182, 16, 65, 14, kChild | WS_BORDER | WS_TABSTOP | ES_READONLY},
             {IDC_TRACK, K::Edit, "", 182, 33, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_PLAYERS, K::Edit, "", 182, 50, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_RACE_TYPE, K::Edit, "", 182, 67, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_SESSION, K::Edit, "", 182, 84, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_TIME_LEFT, K::Edit, "", 182, 102, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_PING_TIME, K::Edit, "", 182, 120, 65, 14,
              kChild | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL},
             {IDC_STATIC, K::Static, "HOST", 155, 20, 20, 8, kChild},
             {IDC_STATIC, K::Static, "TRACK", 151, 36, 24, 8, kChild},
             {IDC_STATIC, K::Static, "PLAYERS", 143, 54, 32, 8, kChild},
             {IDC_STATIC, K::Static, "RACE_TYPE", 134, 71, 41, 8, kChild},
             {IDC_STATIC, K::Static, "SESSION", 144, 88, 31, 8, kChild},
             {IDC_STATIC, K::Static, "TIME_LEFT", 138, 105, 37, 8, kChild},
             {IDC_STATIC, K::Static, "PING_TIME", 138, 123, 37, 8, kChild},
             {IDC_PROGRESS, K::ProgressBar, "", 129, 136, 118, 7, kChild | WS_BORDER, 0, "Progress"},
             {IDC_CANCEL_POLLING, K::PushButton, "&Cancel", 67, 132, 50, 14,
              kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON},
         }});

    d.push_back(
        {IDD_SETTINGS,
         "Settings",
         "MS Sans Serif",
         8,
         170,
         68,
         DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
         0,
         0,
         {
             {IDC_QUERY_TIMEOUT, K::Edit, "", 7, 7, 22, 14, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
             {IDC_POLL_PASSES, K::Edit, "", 7, 27, 22, 14, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
             {IDC_STATIC, K::Static, "Timeout for KRL server query (in sec.) ", 32, 7, 114, 8, kChild},
             {IDC_STATIC, K::Static, "Number of times to poll servers", 32, 27, 93, 8, kChild},
             {IDC_OK_BUTTON, K::PushButton, "OK", 7, 47, 30, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
             {IDC_STATIC, K::Static, "Range: Min 5 <-> Max 60", 32, 34, 73, 8, kChild},
             {IDC_STATIC, K::Static, "Range: Min 5 <-> Max 10", 32, 15, 73, 8, kChild},
         }});

    d.push_back(
        {IDD_SERVER_FOUND,
         "Server Found!",
         "Tahoma",
         18,
         83,
         31,
         DS_SYSMODAL | DS_MODALFRAME | WS_POPUP | WS_CAPTION,
         0,
         0,
         {
             {IDC_STATIC, K::Static, "KRL SERVER FOUND!", 7, 3, 69, 8, kChild},
             {IDC_OK_BUTTON, K::PushButton, "OK", 30, 16, 21, 12, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }});
    return d;
}

std::vector<MenuTemplate> Menus() {
    return {{IDR_MENU,
             {
                 {"&Settings", 0, {{"&Settings...", ID_SETTINGS, {}}}},
                 {"Se&rvers", 0, {{"Server &Browser...\tCtrl+B", ID_SERVER_BROWSER, {}}}},
                 {"&Help", 0, {{"&Help...\tF1", ID_HELP_COMMAND, {}}, {"&About Pitlark...", ID_ABOUT, {}}}},
             }}};
}

std::vector<StringResource> Strings() {
    return {
        {IDS_ABOUTBOX, "&About Pitlark2..."},
        {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
    };
}

// A signal drawn over a blue disc, at the two sizes a desktop asks for most, and scalable.
std::vector<IconResource> Icons() {
    return {{IDR_MAINFRAME,
             {{'k', 0x1b2a49}, {'b', 0x2f6fd6}, {'w', 0xffffff}, {'r', 0xd62f2f}},
             {
                 IconImage{16,
                           {
                               "................",
                               "....kkkkkkkk....",
                               "...kkbwwwbbkk...",
                               "..kkbbbbwwwbkk..",
                               ".kkbbbbbbbwwbkk.",
                               ".kbbbbwwbbbwwbk.",
                               ".kbbbbbbwwbbwbk.",
                               ".kbbbwbbbwbbwwk.",
                               ".kbbbwwbbbwbbwk.",
                               ".kbbbbbwbbwbbwk.",
                               ".kbrrrbwwbbbbbk.",
                               ".kkrrrbbbbbbbkk.",
                               "..kkrrbbbbbbkk..",
                               "...kkbbbbbbkk...",
                               "....kkkkkkkk....",
                               "................",
                           }},
                 IconImage{32,
                           {
                               "................................", "...........kkkkkkkkkk...........",
                               "........kkkbbbbbbbbbbkkk........", ".......kkbbbwwbbbbbbbbbkk.......",
                               "......kkbbbbwwwwwbbbbbbbkk......", ".....kbbbbbbbbbwwwwbbbbbbbk.....",
                               "....kbbbbbbbbbbbbbwwwbbbbbbk....", "...kkbbbbbbbbbbbbbbwwwbbbbbkk...",
                               "..kkbbbbbbbbbbbbbbbbbwwbbbbbkk..", "..kbbbbbbbbwwbbbbbbbbbwwbbbbbk..",
                               "..kbbbbbbbbwwwwbbbbbbbbwwbbbbk..", ".kbbbbbbbbbbbbwwwbbbbbbbwwbbbbk.",
                               ".kbbbbbbbbbbbbbbwwbbbbbbwwbbbbk.", ".kbbbbbbbbbbbbbbbwwbbbbbbwwbbbk.",
                               ".kbbbbbbbbbbbbbbbbwwbbbbbbwbbbk.", ".kbbbbbbbbwbbbbbbbbwwbbbbbwwbbk.",
                               ".kbbbbbbbbwwwbbbbbbbwbbbbbwwbbk.", ".kbbbbbbbbbbwwwbbbbbwwbbbbbwbbk.",
                               ".kbbbbbbbbbbbwwbbbbbbwbbbbbwwbk.", ".kbbbbbbbbbbbbwwbbbbbwwbbbbwwbk.",
                               ".kbbbbbrrrrbbbbwbbbbbwwbbbbbbbk.", "..kbbbbrrrrrbbbwwbbbbbbbbbbbbk..",
                               "..kbbbrrrrrrbbbbbbbbbbbbbbbbbk..", "..kkbbrrrrrrbbbbbbbbbbbbbbbbkk..",
                               "...kkbbrrrrrbbbbbbbbbbbbbbbkk...", "....kbbbrrbbbbbbbbbbbbbbbbbk....",
                               ".....kbbbbbbbbbbbbbbbbbbbbk.....", "......kkbbbbbbbbbbbbbbbbkk......",
                               ".......kkbbbbbbbbbbbbbbkk.......", "........kkkbbbbbbbbbbkkk........",
                               "...........kkkkkkkkkk...........", "................................",
                           }},
             },
             PitlarkScalableIcon()}};
}

} // namespace

const ResourceSet& PitlarkResources() {
    static const ResourceSet set{Dialogs(), Menus(), Strings(), Icons()};
    return set;
}
