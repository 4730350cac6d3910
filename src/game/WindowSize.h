#pragma once
// The smallest window the game lets itself be resized to: the HUD, the input view and the overlays are
// laid out to fit it without covering each other.
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 600;
