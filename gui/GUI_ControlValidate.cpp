// The validation walk of the control tree: every link the tree keeps, checked against the others, so that a break stops the program
// where it happened instead of frames later where the link is followed.

#include "gui/GUI_Control.h"
#include "gui/GUI_ObjectList.h"

#include "core/Core_Assert.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace GUI
{

namespace
{

bool IsIn(const std::vector<Core::RefPtr<Control>>& list, const Control* control)
{
    return std::any_of(list.begin(), list.end(),
                       [control](const Core::RefPtr<Control>& entry) { return entry.Get() == control; });
}

} // namespace

void Control::Validate() const
{
    // The chain above ends: no control is its own ancestor.
    std::unordered_set<const Control*> above;
    for (const Control* control = this; control != nullptr; control = control->parent_)
    {
        const bool firstVisit = above.insert(control).second;
        ENGINE_CHECK(firstVisit && "a control is its own ancestor");
    }

    std::unordered_set<const Control*> seen;
    std::vector<const Control*> pending{this};
    while (!pending.empty())
    {
        const Control& control = *pending.back();
        pending.pop_back();
        const bool firstVisit = seen.insert(&control).second;
        ENGINE_CHECK(firstVisit && "a control is reached twice in its tree");

        for (const Core::RefPtr<Control>& child : control.children_)
        {
            ENGINE_CHECK(child && "a null child");
            ENGINE_CHECK(child->parent_ == &control && "a child names another parent");
            pending.push_back(child.Get());
        }
        const auto childOrNone = [&control](const Control* link)
        { return link == nullptr || IsIn(control.children_, link); };
        ENGINE_CHECK(childOrNone(control.lastAddedChild_) && "the last added child is not a child");
        ENGINE_CHECK(childOrNone(control.rememberedChild_) && "the remembered child is not a child");
        ENGINE_CHECK(childOrNone(control.childToFront_.Get()) &&
                     "the child to bring to front is not a child");
        for (const Core::RefPtr<Control>& entry : control.tabList_)
        {
            ENGINE_CHECK(entry && IsIn(control.children_, entry.Get()) && "a tab list entry is not a child");
        }
        ENGINE_CHECK(!HasRepeats(control.tabList_) && "a control is listed twice in the tab order");
    }
}

} // namespace GUI
