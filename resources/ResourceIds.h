#pragma once
// Identifiers of the program's resources, controls and commands.

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_SERVERFINDER_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128; // the program's icon
constexpr int IDR_MENU = 129;
constexpr int IDD_SETTINGS = 130;
constexpr int IDD_SERVER_FOUND = 131;

constexpr unsigned IDS_ABOUTBOX = 101;
constexpr unsigned IDP_SOCKETS_INIT_FAILED = 103;

constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Main window controls
constexpr int IDC_ADDRESS_EDIT = 1000;
constexpr int IDC_ADDRESS_LIST = 1001;
constexpr int IDC_POLL_CONTINUOUSLY = 1002;
constexpr int IDC_PING_SERVER = 1003;
constexpr int IDC_HOST = 1012;
constexpr int IDC_TRACK = 1013;
constexpr int IDC_PLAYERS = 1014;
constexpr int IDC_RACE_TYPE = 1015;
constexpr int IDC_SESSION = 1016;
constexpr int IDC_TIME_LEFT = 1017;
constexpr int IDC_PING_TIME = 1018;
constexpr int IDC_PROGRESS = 1019;
constexpr int IDC_CANCEL_POLLING = 1024;

// Settings and notice controls
constexpr int IDC_QUERY_TIMEOUT = 1020;
constexpr int IDC_POLL_PASSES = 1021;
constexpr int IDC_OK_BUTTON = 1023;

// Menu commands
constexpr unsigned ID_SETTINGS = 32771;
constexpr unsigned ID_HELP_COMMAND = 32773;
constexpr unsigned ID_ABOUT = 32774;
constexpr unsigned ID_SERVER_BROWSER = 32775;
