#pragma once
// Device input as game code reads it during a frame. Back ends and tests inject events;
// they are queued and take effect together at the next BeginFrame, so every reader in a
// frame sees the same state. Main thread only; no allocation once warmed up.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/input/InputAxisTable.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Input {
public:
    static constexpr int32_t kMaxTouches = 16;
    static constexpr int32_t kMouseButtonCount = 3;

    // The frame loop's input step: applies queued events, advances touch phases and
    // smooths the keyboard axes by the frame's unscaled time.
    static void BeginFrame(float unscaledDeltaTime);
    // Number of BeginFrame calls since start-up or ResetAll.
    static int32_t FrameCount();
    // Forgets every state, queued event, setting and the axis table (back to defaults);
    // also resets VirtualInput, Cursor and Screen.
    static void ResetAll();

    // Injection (positions in screen pixels, origin bottom-left, y up).
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseMove(float x, float y);
    // Relative motion that does not move the pointer (a locked cursor).
    static void InjectMouseDelta(float dx, float dy);
    static void InjectMouseButton(int32_t button, bool down);
    static void InjectScroll(float dx, float dy);
    static void InjectTouch(int32_t fingerId, TouchPhase phase, float x, float y);
    // Typed text (UTF-8), read this frame through InputString().
    static void InjectText(std::string_view utf8);

    // Keys: held, pressed this frame, released this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    static const std::string& InputString();

    // Mouse: buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 MousePosition();
    static Vector2 MouseDelta();  // pixels this frame
    static Vector2 MouseScrollDelta();

    // Touches in the order they began.
    static int32_t TouchCount();
    static Touch GetTouch(int32_t index);
    static std::span<const Touch> Touches();
    static bool TouchSupported();
    static void SetTouchSupported(bool supported);
    // When on, the left mouse button also drives touch 0 (finger 0).
    static bool MouseAsTouch();
    static void SetMouseAsTouch(bool enabled);

    // Named axes and buttons from the axis table. Unknown names log an error (once) and read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);  // -1, 0 or 1 for keys
    // The name's key entries only, as GetAxis reads them; its mouse entries are left out.
    static float GetKeyAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static const InputAxisTable& AxisTable();
    static void SetAxisTable(InputAxisTable table);
    // Smoothed axes drop to 0 (after a menu closes, for instance).
    static void ResetInputAxes();
};

}  // namespace engine
