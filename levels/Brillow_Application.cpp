/*
 * Builds the application: a MyLevelFactory given the optional seed, then a MyGame over that
 * factory with MyGame's display request and 0.
 */
#include "levels/Brillow_Application.h"

#include "game/Brillow_MyGame.h"
#include "levels/Brillow_MyLevelFactory.h"

Core::RefPtr<Engine::Application> CreateBrillowApplication(std::optional<std::uint32_t> seed)
{
    Core::RefPtr<Velkor::LevelFactory> factory(new ("Brillow_Application", __LINE__) MyLevelFactory(seed));
    return Core::RefPtr<Engine::Application>(new ("Brillow_Application", __LINE__)
                                                 MyGame(factory, MyGame::GetDisplayRequest(), 0));
}
