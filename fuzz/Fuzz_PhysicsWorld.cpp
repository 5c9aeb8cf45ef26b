// Physics worlds: a failed read changes nothing; a world that reads writes
// back bytes that read again, and stepping it never turns a body into NaN;
// the stepped world writes bytes that read again and write the same.

#include "fuzz/Fuzz_PhysicsWorld.h"

using namespace Physics2D;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fuzz::ClassWideValues saved;
    const Core::RefPtr<PhysicsEngine> engine(new PhysicsEngine());
    const auto written = [&] { return Fuzz::WrittenBytes([&](Core::File& file) { engine->Write(file); }); };
    const Fuzz::Bytes before = written();
    const float spinLimit = RigidBody::GetMaximumAngularVelocity();
    const std::uint8_t phase = Joint::PositionCorrectionPhase;
    bool sound = false;
    {
        Core::MemoryFile file(data, static_cast<std::uint32_t>(size));
        engine->Read(file);
        sound = !file.Failed();
    }
    if (!sound)
    {
        Fuzz::Require(written() == before, "a failed world read changes nothing");
        Fuzz::Require(RigidBody::GetMaximumAngularVelocity() == spinLimit &&
                          Joint::PositionCorrectionPhase == phase,
                      "a failed world read changes no class-wide value");
        return 0;
    }
    {
        const Fuzz::Bytes again = written();
        Core::MemoryFile file(again.data(), static_cast<std::uint32_t>(again.size()));
        const Core::RefPtr<PhysicsEngine> reread(new PhysicsEngine());
        reread->Read(file);
        Fuzz::Require(!file.Failed(), "a world that read writes back bytes that read again");
    }
    Fuzz::RunWorld(*engine);
    const Fuzz::Bytes stepped = written();
    Core::MemoryFile file(stepped.data(), static_cast<std::uint32_t>(stepped.size()));
    const Core::RefPtr<PhysicsEngine> reread(new PhysicsEngine());
    reread->Read(file);
    Fuzz::Require(!file.Failed(), "a stepped world writes bytes that read again");
    Fuzz::Require(Fuzz::WrittenBytes([&](Core::File& out) { reread->Write(out); }) == stepped,
                  "a stepped world read back writes the same bytes");
    return 0;
}
