#pragma once
// Resource data (dialog templates, menus, strings, icons) and the registry the class library reads
// them from. The program's own resources are registered once at start-up.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

// Window and control styles, with the values the templates were written in.
constexpr DWORD WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000; // on a top-level window; WS_GROUP on a control
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD DS_SYSMODAL = 0x0002, DS_MODALFRAME = 0x0080, DS_SETFONT = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080, ES_READONLY = 0x0800;
constexpr DWORD LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_AUTOCHECKBOX = 0x3, BS_GROUPBOX = 0x7;
constexpr DWORD SS_ICON = 0x3, SS_NOPREFIX = 0x80;
constexpr DWORD CCS_BOTTOM = 0x3;

constexpr int IDC_STATIC = -1;

enum class ControlKind { Edit, Static, Icon, ListBox, CheckBox, PushButton, GroupBox, ProgressBar };

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string text;
    int x, y, cx, cy; // dialog units
    DWORD style;
    int iconId = 0;        // ControlKind::Icon only
    std::string name = {}; // what assistive technology calls it, when no label beside it says
};

struct DialogTemplate {
    int id;
    std::string caption;
    std::string fontName;
    int pointSize;
    int cx, cy; // dialog units
    DWORD style;
    DWORD exStyle;
    int menuId;                            // 0: none
    std::vector<ControlTemplate> controls; // template order, which is also the tab order

    const ControlTemplate* Find(int controlId) const;
    // The default push button's id, or 0 when the template has none.
    int DefaultButton() const;
};

struct MenuItem {
    std::string text;
    UINT id = 0;                 // 0 for a pop-up
    std::vector<MenuItem> items; // a pop-up's items
};

struct MenuTemplate {
    int id;
    std::vector<MenuItem> popups;
};

// One image of an icon: rows of palette keys, '.' is transparent.
struct IconImage {
    int size;
    std::vector<std::string> rows;
};

struct IconPalette {
    char key;
    DWORD rgb; // 0xRRGGBB
};

struct IconResource {
    int id;
    std::vector<IconPalette> palette;
    std::vector<IconImage> images;
    std::string scalable = {}; // the same drawing as an SVG document, or empty
};

struct StringResource {
    UINT id;
    std::string text;
};

struct ResourceSet {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<StringResource> strings;
    std::vector<IconResource> icons;
};

void AfxSetResources(const ResourceSet* resources);
const DialogTemplate* AfxFindDialogTemplate(int id);
const MenuTemplate* AfxFindMenu(int id);
const IconResource* AfxFindIcon(int id);
const char* AfxFindStringResource(UINT id);
