// Saved records resolve what they name (resource files, engines, fonts)
// against the context the archive carries, not against a running game: with
// no game at all, a record read with a context finds everything below the
// context's directory and joins the context's engines, and one read without
// a context joins nothing.
#include "core/Core_MemoryFile.h"
#include "engine/Engine_FontCache.h"
#include "engine/Engine_Text.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_SaveContext.h"
#include "framework/Velkor_Text.h"
#include "framework/Velkor_Viewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace save_context_test
{

// `object` written with `writing` as the archive's context, then read back
// as a new object with `reading` as the context.
template <class T>
Core::RefPtr<T> RoundTrip(T& object, const Velkor::SaveContext* writing, const Velkor::SaveContext* reading)
{
    Core::MemoryFile written;
    {
        const Core::File::ContextScope scope(written, writing);
        written.WriteObject(&object);
    }
    Core::MemoryFile reader(written.GetData(), written.GetSize());
    const Core::File::ContextScope scope(reader, reading);
    Core::RefPtr<T> read;
    Core::ReadRefPtr(reader, read);
    EXPECT_FALSE(reader.Failed()) << Core::GetFileErrorText(reader.GetError());
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(reader.GetContext(), reading);
    return read;
}

class SaveContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Velkor::Game::GetInstance(), nullptr) << "no game to fall back on";
        saving.directory = "\\Old\\Install";
        saving.levelName = "Cave";
        loading.directory = "\\Moved\\Install";
        loading.engines = engines;
        loading.fonts = &fonts;
    }

    std::shared_ptr<Velkor::GameEngines> engines = std::make_shared<Velkor::GameEngines>();
    Engine::FontCache fonts;
    Velkor::SaveContext saving;
    Velkor::SaveContext loading;
};

TEST_F(SaveContextTest, AViewportTakesItsLevelAndDirectoryFromTheContexts)
{
    Core::RefPtr<Velkor::Viewport> viewport(new Velkor::Viewport(0, 0, 64, 48));
    viewport->SetBackground("\\Old\\Install\\Resources\\Viewports Backgrounds\\Hall\\sky.png");

    // Written under level "Cave" (the writer's level, not the one the old
    // path names), found below the reader's directory.
    const Core::RefPtr<Velkor::Viewport> read = RoundTrip(*viewport, &saving, &loading);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBackground(), "\\Moved\\Install\\Resources\\Viewports Backgrounds\\Cave\\sky.png");
    EXPECT_EQ(read->GetWidth(), 64);

    // No directory to look in: no background.
    const Core::RefPtr<Velkor::Viewport> bare = RoundTrip(*viewport, &saving, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetBackground(), "");
}

TEST_F(SaveContextTest, ATextTakesItsFontFromTheContextsCacheAndDirectory)
{
    Core::RefPtr<Velkor::Text> text(new Velkor::Text("Score", ""));
    text->GetEngineText()->SetFont(fonts.GetFont("\\Old\\Install\\Resources\\Fonts\\Font2\\Font2"));

    const Core::RefPtr<Velkor::Text> read = RoundTrip(*text, &saving, &loading);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetText(), "Score");
    ASSERT_TRUE(read->GetEngineText()->GetFont());
    EXPECT_EQ(read->GetEngineText()->GetFont()->GetName(),
              "\\Moved\\Install\\Resources\\Fonts\\Font2\\Font2");
    EXPECT_EQ(read->GetEngineText()->GetFont(), fonts.GetFont(read->GetEngineText()->GetFont()->GetName()))
        << "the context's cache made it";

    // Without a cache the text keeps the font it was made with (none here).
    const Core::RefPtr<Velkor::Text> bare = RoundTrip(*text, &saving, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->GetEngineText()->GetFont());
}

TEST_F(SaveContextTest, AnObjectReadJoinsTheContextsEnginesAndKeepsItsOwn)
{
    Core::RefPtr<Velkor::GameObject> object(new Velkor::GameObject());
    object->SetName("crate");

    const Core::RefPtr<Velkor::GameObject> read = RoundTrip(*object, &saving, &loading);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "crate");
    EXPECT_EQ(read->GetEnginesHandle().get(), engines.get());

    const Core::RefPtr<Velkor::GameObject> bare = RoundTrip(*object, &saving, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->GetEnginesHandle());

    // An object that has engines already keeps them: a context only fills
    // what no one gave.
    auto own = std::make_shared<Velkor::GameEngines>();
    Core::RefPtr<Velkor::GameObject> target(new Velkor::GameObject());
    target->SetEngines(own);
    Core::MemoryFile written;
    object->Write(written);
    Core::MemoryFile reader(written.GetData(), written.GetSize());
    const Core::File::ContextScope scope(reader, &loading);
    target->Read(reader);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(target->GetEnginesHandle().get(), own.get());
}

TEST(ArchiveContext, AScopeSetsTheContextAndPutsBackTheOneBefore)
{
    Velkor::SaveContext outer;
    Velkor::SaveContext inner;
    Core::MemoryFile file;
    EXPECT_EQ(file.GetContext(), nullptr);
    EXPECT_EQ(Velkor::SaveContextOf(file).engines, nullptr);
    {
        const Core::File::ContextScope first(file, &outer);
        {
            const Core::File::ContextScope second(file, &inner);
            EXPECT_EQ(&Velkor::SaveContextOf(file), &inner);
        }
        EXPECT_EQ(&Velkor::SaveContextOf(file), &outer);
    }
    EXPECT_EQ(file.GetContext(), nullptr);
    // Another module's kind of context is no game's.
    const Core::ArchiveContext foreign;
    const Core::File::ContextScope scope(file, &foreign);
    EXPECT_NE(&Velkor::SaveContextOf(file), static_cast<const void*>(&foreign));
    EXPECT_TRUE(Velkor::SaveContextOf(file).directory.empty());
}

} // namespace save_context_test
