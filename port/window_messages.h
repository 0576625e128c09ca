// The numbers and records of window messages, with their Windows meanings
// and values: message ids, the key and button flags of mouse messages, size
// kinds, show commands, styles, virtual-key codes, standard cursors, and the
// packing of points and key data into the parameters.
#pragma once

#include <cstdint>

namespace port {

// ---- Message ids -----------------------------------------------------------
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;        // answer -1 to refuse the creation
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;          // lParam: client origin on the screen
constexpr std::uint32_t WM_SIZE = 0x0005;          // wParam: SIZE_ kind; lParam: width, height
constexpr std::uint32_t WM_SETFOCUS = 0x0007;      // wParam: the window that lost it
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;     // wParam: the window that gets it
constexpr std::uint32_t WM_ENABLE = 0x000A;        // wParam: 1 enabled
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;         // default: destroy the window
constexpr std::uint32_t WM_QUIT = 0x0012;          // wParam: exit code
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;    // answer non-zero when erased
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;    // wParam: 1 shown
constexpr std::uint32_t WM_SETCURSOR = 0x0020;     // wParam: window; lParam: hit code | mouse message << 16
constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;  // lParam: MinMaxInfo*, may be changed
constexpr std::uint32_t WM_WINDOWPOSCHANGING = 0x0046;  // lParam: WindowPos*, may be changed
constexpr std::uint32_t WM_COPYDATA = 0x004A;      // wParam: sender; lParam: CopyData*
constexpr std::uint32_t WM_NCDESTROY = 0x0082;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;       // wParam: key; lParam: key data
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;          // wParam: one byte of GBK text
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;    // a key with Alt held
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_TIMER = 0x0113;         // wParam: timer id; lParam: timer procedure
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;     // wParam: MK_ flags; lParam: client point
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;    // wParam: MK_ flags | delta << 16; lParam: screen point
constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;  // lParam: the window that takes the capture
constexpr std::uint32_t WM_USER = 0x0400;          // the first number free for a program's own messages

// ---- wParam of mouse messages: buttons and keys held ------------------------
constexpr std::uint32_t MK_LBUTTON = 0x0001;
constexpr std::uint32_t MK_RBUTTON = 0x0002;
constexpr std::uint32_t MK_SHIFT = 0x0004;
constexpr std::uint32_t MK_CONTROL = 0x0008;
constexpr std::uint32_t MK_MBUTTON = 0x0010;

constexpr std::int32_t WHEEL_DELTA = 120;  // one notch of the wheel

// ---- wParam of WM_SIZE --------------------------------------------------------
constexpr std::uint32_t SIZE_RESTORED = 0;
constexpr std::uint32_t SIZE_MINIMIZED = 1;  // width and height are 0
constexpr std::uint32_t SIZE_MAXIMIZED = 2;

// ---- Hit codes (low word of WM_SETCURSOR's lParam) ---------------------------
constexpr std::uint32_t HTCLIENT = 1;

// ---- Show commands -------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// ---- Window styles ---------------------------------------------------------------
constexpr std::uint32_t WS_POPUP = 0x80000000u;     // no frame from the desktop
constexpr std::uint32_t WS_CHILD = 0x40000000u;     // never a desktop window of its own
constexpr std::uint32_t WS_MINIMIZE = 0x20000000u;  // created minimised
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;   // shown at creation
constexpr std::uint32_t WS_DISABLED = 0x08000000u;  // created disabled
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000u;  // created maximised over the work area
constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;  // the user may resize it
constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000u;

// ---- Class styles ------------------------------------------------------------------
constexpr std::uint32_t CS_DBLCLKS = 0x0008;  // the class gets double-click messages

// ---- Virtual-key codes -------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' .. 'Z', '0' .. '9').
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_RETURN = 0x0D;
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;  // Alt
constexpr std::uint32_t VK_PAUSE = 0x13;
constexpr std::uint32_t VK_CAPITAL = 0x14;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr std::uint32_t VK_NEXT = 0x22;   // Page Down
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_SNAPSHOT = 0x2C;
constexpr std::uint32_t VK_INSERT = 0x2D;
constexpr std::uint32_t VK_DELETE = 0x2E;
constexpr std::uint32_t VK_LWIN = 0x5B;
constexpr std::uint32_t VK_RWIN = 0x5C;
constexpr std::uint32_t VK_APPS = 0x5D;
constexpr std::uint32_t VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD0 + 9
constexpr std::uint32_t VK_MULTIPLY = 0x6A;
constexpr std::uint32_t VK_ADD = 0x6B;
constexpr std::uint32_t VK_SUBTRACT = 0x6D;
constexpr std::uint32_t VK_DECIMAL = 0x6E;
constexpr std::uint32_t VK_DIVIDE = 0x6F;
constexpr std::uint32_t VK_F1 = 0x70;  // .. VK_F1 + 11 for F12
constexpr std::uint32_t VK_NUMLOCK = 0x90;
constexpr std::uint32_t VK_SCROLL = 0x91;
constexpr std::uint32_t VK_OEM_1 = 0xBA;       // ;:
constexpr std::uint32_t VK_OEM_PLUS = 0xBB;    // =+
constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;
constexpr std::uint32_t VK_OEM_2 = 0xBF;       // /?
constexpr std::uint32_t VK_OEM_3 = 0xC0;       // `~
constexpr std::uint32_t VK_OEM_4 = 0xDB;       // [{
constexpr std::uint32_t VK_OEM_5 = 0xDC;       // \|
constexpr std::uint32_t VK_OEM_6 = 0xDD;       // ]}
constexpr std::uint32_t VK_OEM_7 = 0xDE;       // '"

// ---- Cursors -------------------------------------------------------------------------
// A cursor handle names one of the standard shapes by these numbers; 0 is
// no cursor at all.
using CursorHandle = std::uintptr_t;
constexpr CursorHandle IDC_ARROW = 32512;
constexpr CursorHandle IDC_IBEAM = 32513;
constexpr CursorHandle IDC_WAIT = 32514;
constexpr CursorHandle IDC_CROSS = 32515;
constexpr CursorHandle IDC_SIZENWSE = 32642;
constexpr CursorHandle IDC_SIZENESW = 32643;
constexpr CursorHandle IDC_SIZEWE = 32644;
constexpr CursorHandle IDC_SIZENS = 32645;
constexpr CursorHandle IDC_SIZEALL = 32646;
constexpr CursorHandle IDC_NO = 32648;
constexpr CursorHandle IDC_HAND = 32649;
constexpr CursorHandle IDC_APPSTARTING = 32650;

// ---- Parameter packing -----------------------------------------------------------------
// A point in lParam: x in the low 16 bits, y in the next 16, both signed.
constexpr std::intptr_t MakePointParam(std::int32_t x, std::int32_t y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
constexpr std::int32_t PointParamX(std::intptr_t lParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uintptr_t>(lParam) & 0xFFFF));
}
constexpr std::int32_t PointParamY(std::intptr_t lParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFF));
}
// WM_SIZE's lParam.
constexpr std::intptr_t MakeSizeParam(std::int32_t width, std::int32_t height) { return MakePointParam(width, height); }
constexpr std::int32_t SizeParamWidth(std::intptr_t lParam) {
  return static_cast<std::int32_t>(static_cast<std::uintptr_t>(lParam) & 0xFFFF);
}
constexpr std::int32_t SizeParamHeight(std::intptr_t lParam) {
  return static_cast<std::int32_t>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFF);
}
// WM_MOUSEWHEEL's wParam: MK_ flags low, the signed delta high.
constexpr std::uintptr_t MakeWheelParam(std::int32_t delta, std::uint32_t keyFlags) {
  return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16) | (keyFlags & 0xFFFF);
}
constexpr std::int16_t WheelParamDelta(std::uintptr_t wParam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF));
}
constexpr std::uint32_t WheelParamKeys(std::uintptr_t wParam) { return static_cast<std::uint32_t>(wParam & 0xFFFF); }

// Key data of WM_KEYDOWN, WM_KEYUP and WM_CHAR: the repeat count in the low
// 16 bits, then the flags word: scan code (bits 16-23), extended key (24),
// Alt held (29), key was down before (30), key is being released (31).
constexpr std::uint32_t KEYDATA_EXTENDED = 0x01000000u;
constexpr std::uint32_t KEYDATA_ALT = 0x20000000u;
constexpr std::uint32_t KEYDATA_WAS_DOWN = 0x40000000u;
constexpr std::uint32_t KEYDATA_RELEASED = 0x80000000u;
constexpr std::intptr_t MakeKeyData(std::uint32_t repeat, std::uint32_t scanCode, std::uint32_t flags) {
  return static_cast<std::intptr_t>((repeat & 0xFFFF) | ((scanCode & 0xFF) << 16) | flags);
}
constexpr std::uint32_t KeyDataRepeat(std::intptr_t lParam) {
  return static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam) & 0xFFFF);
}
// The flags word as a key handler receives it (bits 16-31 moved down).
constexpr std::uint32_t KeyDataFlags(std::intptr_t lParam) {
  return static_cast<std::uint32_t>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFF);
}

// ---- Records passed by pointer -----------------------------------------------------------
// WM_COPYDATA: a block the receiver may read during the call only.
struct CopyData {
  std::uintptr_t data = 0;  // a number the two sides agree on
  std::uint32_t size = 0;   // bytes at bytes
  const void* bytes = nullptr;
};

// WM_GETMINMAXINFO: asked before a window is maximised. It arrives with the
// work area's size and origin; the handler may change them, and the
// maximised window takes that size at that place (screen coordinates).
struct MinMaxInfo {
  std::int32_t maxWidth = 0;
  std::int32_t maxHeight = 0;
  std::int32_t maxLeft = 0;
  std::int32_t maxTop = 0;
};

// WM_WINDOWPOSCHANGING: the placement about to be applied (screen
// coordinates); the handler may change it.
struct WindowPos {
  std::uintptr_t window = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace port
