// Object archives: every registered class through ReadObject. A graph that
// reads without fault writes back bytes that read again and write the same;
// a physics world among them does so after a few frames too.

#include "fuzz/Fuzz_PhysicsWorld.h"
#include "fuzz/Fuzz_Support.h"

#include <vector>

namespace
{

Fuzz::Bytes Written(Core::Object* object)
{
    return Fuzz::WrittenBytes([&](Core::File& file) { file.WriteObject(object); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fuzz::ClassWideValues saved;
    Core::RefPtr<Core::Object> first;
    bool sound = false;
    {
        Core::MemoryFile file(data, static_cast<std::uint32_t>(size));
        first = file.ReadObject();
        sound = first && !file.Failed();
    }
    if (!sound)
    {
        return 0;
    }
    // The bytes read again, and what they read writes the same bytes.
    const auto readsBack = [](const Fuzz::Bytes& bytes, const char* promise)
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        const Core::RefPtr<Core::Object> reread(file.ReadObject());
        Fuzz::Require(reread && !file.Failed(), promise);
        Fuzz::Require(Written(reread.Get()) == bytes, "an object read back writes the same bytes");
    };
    readsBack(Written(first.Get()), "an object that read writes back bytes that read again");
    if (auto* world = dynamic_cast<Physics2D::PhysicsEngine*>(first.Get()))
    {
        Fuzz::RunWorld(*world);
        readsBack(Written(world), "a read world, a few frames later, writes bytes that read again");
    }
    return 0;
}
