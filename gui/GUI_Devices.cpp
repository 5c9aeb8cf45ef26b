/*
 * Forwards each lookup the GUI makes of the running program to that class's GetInstance, so a call
 * site names one function per device or service.
 */
#include "gui/GUI_Devices.h"

#include "engine/Engine_FontCache.h"
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_RenderingApplication.h"
#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"

namespace GUI
{

Input::MouseImp* CurrentMouse()
{
    return Input::MouseImp::GetInstance();
}

Input::KeyboardImp* CurrentKeyboard()
{
    return Input::KeyboardImp::GetInstance();
}

Engine::RenderQueue* CurrentRenderQueue()
{
    return Engine::RenderQueue::GetInstance();
}

Engine::FontCache* CurrentFontCache()
{
    return Engine::FontCache::GetInstance();
}

Engine::RenderingApplication* CurrentApplication()
{
    return Engine::RenderingApplication::GetInstance();
}

} // namespace GUI
