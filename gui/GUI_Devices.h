#pragma once

namespace Engine
{
class FontCache;
class RenderQueue;
class RenderingApplication;
}

namespace Input
{
class KeyboardImp;
class MouseImp;
}

namespace GUI
{

// What the GUI takes from the running program: its mouse and keyboard, the
// render queue of the current scene, its font cache and the application
// that shows the window; each null when there is none. Looked up only where
// the program enters the GUI (the display's update, render, save and load, a
// drawing context made, a font chosen): the walk of the controls is handed
// what it needs.
Input::MouseImp* CurrentMouse();
Input::KeyboardImp* CurrentKeyboard();
Engine::RenderQueue* CurrentRenderQueue();
Engine::FontCache* CurrentFontCache();
Engine::RenderingApplication* CurrentApplication();

} // namespace GUI
