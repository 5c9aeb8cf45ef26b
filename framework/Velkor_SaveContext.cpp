#include "framework/Velkor_SaveContext.h"

namespace Velkor
{

const SaveContext& SaveContextOf(const Core::File& file)
{
    static const SaveContext none;
    const auto* context = dynamic_cast<const SaveContext*>(file.GetContext());
    return context != nullptr ? *context : none;
}

} // namespace Velkor
