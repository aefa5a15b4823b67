// What the main window asks of the XUI runtime's element tree: whether the
// focused element lies below a window's root element. Filled when the
// runtime starts; while empty no XUI element holds the focus.
#pragma once

// XuiElementIsDescendant (element, candidate): true when the candidate lies
// below the element.
inline bool (*g_pfnXuiElementIsDescendant)(void* element, void* candidate) = nullptr;
// The XUI element that has the keyboard focus, or null.
inline void* (*g_pfnXuiFocusedElement)() = nullptr;
// The root element of the XUI main menu host window, or null.
inline void* (*g_pfnXuiMainMenuHostElement)() = nullptr;
