// A control's record: 32 fields in declaration order. The event lists, the
// font object and the text drawable are not written; the font is looked up
// again from its name.

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "gui/GUI_Control.h"
#include "gui/GUI_ObjectList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace GUI
{

namespace
{

void WriteVector(Core::File& file, const Math::Vector2D& v)
{
    // The reader takes these two components back as one block into Record::position, so the order
    // x then y must stay as written.
    file << v.x << v.y;
}

void WriteColor(Core::File& file, const Math::Vector4& c)
{
    file << c.x << c.y << c.z << c.w;
}

void WriteList(Core::File& file, const std::vector<Core::RefPtr<Control>>& list)
{
    // The count goes out as a fixed 32-bit unsigned value whatever the width of size_t, and is
    // followed by one WriteObject per entry, so an empty list is just a zero count.
    file << static_cast<std::uint32_t>(list.size());
    for (const Core::RefPtr<Control>& control : list)
    {
        file.WriteObject(control.Get());
    }
}

bool Contains(const std::vector<Core::RefPtr<Control>>& list, const Control* control)
{
    // Matches by pointer identity, not by value; an empty list or a null control that no entry
    // holds gives false.
    return std::any_of(list.begin(), list.end(),
                       [control](const Core::RefPtr<Control>& entry) { return entry.Get() == control; });
}

bool IsFlag(std::uint8_t value)
{
    // Only 0 and 1 pass, so a raw byte such as 2 read into a flag slot makes the whole record
    // unsound.
    return value <= 1;
}

} // namespace

void Control::Write(Core::File& file) const
{
    // Every field must go out in exactly the order ReadRecord takes it back; several runs of
    // same-typed fields are read as one block into a Record array, so moving or inserting a field
    // shifts every later value.
    WriteVector(file, position_);
    rectangle_.Write(file);
    clientRectangle_.Write(file);
    visibleRectangle_.Write(file);
    visibleClientRectangle_.Write(file);
    WriteList(file, children_);
    WriteList(file, pendingRemovals_);
    file.WriteObject(parent_);
    file.WriteObject(lastAddedChild_);
    file.WriteObject(rememberedChild_);
    file << name_;
    file.WriteObject(cursor_.Get());
    WriteColor(file, modulationColor_);
    WriteColor(file, textModulationColor_);
    // The five bools are read back as one block into Record::flags, so their order here fixes
    // flags[0] to flags[4] in ApplyRecord; tabIndex_ is read on its own.
    file << opacity_ << visible_ << enabled_ << tabStop_ << focused_ << layoutDirty_ << tabIndex_;
    file << text_ << fontName_ << skinName_;
    // depth_ and clipMode_ are read one by one, while tabPosition_ and previousTabPosition_ come
    // back together as tabPositions[0] and [1].
    file << depth_ << clipMode_ << tabPosition_ << previousTabPosition_;
    file.WriteObject(userData_.Get());
    WriteList(file, tabList_);
    file << width_ << height_;
    WriteVector(file, previousMousePosition_);
    // These four come back as mouseFlags[0] to [3], the two click limits and the timer as
    // clicks[0] to [2], and the last two bools as lastFlags[0] and [1].
    file << mouseEntered_ << pressed_ << focusToParent_ << firstClickSeen_;
    file << doubleClickMinimum_ << doubleClickMaximum_ << clickTimer_;
    file << acceptsEnter_ << mouseDirectlyOver_;
    WriteVector(file, mousePosition_);
    file.WriteObject(childToFront_.Get());
}

void Control::Read(Core::File& file)
{
    // The scope is held for the whole of Read, so both ReadRecord and ApplyRecord run inside it.
    Core::File::ReadingScope scope(file, *this);
    // Everything is gathered in a Record first; no member of the control changes unless the whole
    // record is read and found sound.
    Record record;
    if (ReadRecord(file, record))
    {
        ApplyRecord(record, file);
    }
}

bool Control::ReadRecord(Core::File& file, Record& r)
{
    file.Read(r.position, sizeof r.position);
    for (NRectangle& rectangle : r.rectangles)
    {
        rectangle.Read(file);
    }
    // Failure is checked after the fixed-size part and the two lists, so a broken stream stops
    // early instead of filling the rest of the record from bad data.
    if (file.Failed() || !ReadObjectList(file, r.children) || !ReadObjectList(file, r.pendingRemovals))
    {
        return false;
    }
    Core::ReadRefPtr(file, r.parent);
    Core::ReadRefPtr(file, r.lastAdded);
    Core::ReadRefPtr(file, r.remembered);
    file >> r.name;
    Core::ReadRefPtr(file, r.cursor);
    file.Read(r.colors, sizeof r.colors);
    file >> r.opacity;
    // Raw bytes can hold any value from 0 to 255, which is why every flag byte is checked with
    // IsFlag below.
    file.Read(r.flags, sizeof r.flags);
    file >> r.tabIndex >> r.text >> r.fontName >> r.skinName >> r.depth >> r.clipMode;
    file.Read(r.tabPositions, sizeof r.tabPositions);
    Core::ReadRefPtr(file, r.userData);
    if (file.Failed() || !ReadObjectList(file, r.tabList))
    {
        return false;
    }
    file.Read(r.size, sizeof r.size);
    file.Read(r.previousMouse, sizeof r.previousMouse);
    file.Read(r.mouseFlags, sizeof r.mouseFlags);
    file.Read(r.clicks, sizeof r.clicks);
    file.Read(r.lastFlags, sizeof r.lastFlags);
    file.Read(r.mouse, sizeof r.mouse);
    Core::ReadRefPtr(file, r.childToFront);
    // A failure in any of the block reads since the last check shows up here, before any value is
    // judged.
    if (file.Failed())
    {
        return false;
    }
    const auto tabCount = static_cast<std::int32_t>(r.tabList.size());
    // A NaN opacity fails both comparisons and so is rejected; a parent equal to this would make
    // the control its own parent.
    bool sound = std::all_of(std::begin(r.flags), std::end(r.flags), IsFlag) &&
                 std::all_of(std::begin(r.mouseFlags), std::end(r.mouseFlags), IsFlag) &&
                 std::all_of(std::begin(r.lastFlags), std::end(r.lastFlags), IsFlag) && r.clipMode <= 2 &&
                 r.opacity >= 0.0f && r.opacity <= 1.0f && r.parent.Get() != this &&
                 !HasRepeats(r.children) && !HasRepeats(r.tabList);
    // Each tab position must lie from -1 to one below the tab list's length: a tab list of 3
    // allows -1, 0, 1 and 2, and an empty tab list allows only -1.
    for (const std::int32_t tabPosition : r.tabPositions)
    {
        sound = sound && tabPosition >= -1 && tabPosition < tabCount;
    }
    if (!sound)
    {
        // The error is left on the file and false is returned, so Read never calls ApplyRecord and
        // the control keeps its old state.
        file.SetError(Core::FileError::BadData);
        return false;
    }
    return true;
}

void Control::ApplyRecord(Record& r, Core::File& file)
{
    // Runs once on the old state, before any member changes, and once more below after all of them
    // are set.
    LayoutChanged();
    // Each current child is passed to Forget while children_ still holds it; after the move below,
    // the old list is gone.
    for (const Core::RefPtr<Control>& child : children_)
    {
        Forget(child.Get());
    }
    position_ = Math::Vector2D(r.position[0], r.position[1]);
    rectangle_ = r.rectangles[0];
    clientRectangle_ = r.rectangles[1];
    visibleRectangle_ = r.rectangles[2];
    visibleClientRectangle_ = r.rectangles[3];
    children_ = std::move(r.children);
    pendingRemovals_ = std::move(r.pendingRemovals);
    parent_ = r.parent.Get();
    lastAddedChild_ = r.lastAdded.Get();
    rememberedChild_ = r.remembered.Get();
    name_ = r.name;
    cursor_ = r.cursor;
    // colors[0] to [3] are the modulation colour and [4] to [7] the text modulation colour, each
    // in x, y, z, w order as WriteColor wrote them.
    modulationColor_ = Math::Vector4(r.colors[0], r.colors[1], r.colors[2], r.colors[3]);
    textModulationColor_ = Math::Vector4(r.colors[4], r.colors[5], r.colors[6], r.colors[7]);
    opacity_ = r.opacity;
    // These flag bytes are known to be 0 or 1 here, so the conversion to bool loses nothing.
    visible_ = r.flags[0];
    enabled_ = r.flags[1];
    tabStop_ = r.flags[2];
    focused_ = r.flags[3];
    layoutDirty_ = r.flags[4];
    tabIndex_ = r.tabIndex;
    text_ = r.text;
    // Each read takes a fresh number from textRevisions_, so textRevision_ differs from any
    // revision seen before the text was replaced.
    textRevision_ = ++textRevisions_;
    skinName_ = r.skinName;
    depth_ = r.depth;
    clipMode_ = r.clipMode;
    tabPosition_ = r.tabPositions[0];
    previousTabPosition_ = r.tabPositions[1];
    userData_ = r.userData;
    tabList_ = std::move(r.tabList);
    width_ = r.size[0];
    height_ = r.size[1];
    previousMousePosition_ = Math::Vector2D(r.previousMouse[0], r.previousMouse[1]);
    mouseEntered_ = r.mouseFlags[0];
    pressed_ = r.mouseFlags[1];
    focusToParent_ = r.mouseFlags[2];
    firstClickSeen_ = r.mouseFlags[3];
    doubleClickMinimum_ = r.clicks[0];
    doubleClickMaximum_ = r.clicks[1];
    clickTimer_ = r.clicks[2];
    acceptsEnter_ = r.lastFlags[0];
    mouseDirectlyOver_ = r.lastFlags[1];
    mousePosition_ = Math::Vector2D(r.mouse[0], r.mouse[1]);
    childToFront_ = r.childToFront;
    // Position, parent, visibility, enablement and opacity are read: what
    // the controls inherit is walked again.
    LayoutChanged();
    // The name and the font object are cleared first, so an empty name leaves the control with no
    // font, and SetFont is left to set both again for a non-empty one.
    fontName_.clear();
    font_ = nullptr;
    if (!r.fontName.empty())
    {
        // Looked up again; no change hook runs for a read.
        SetFont(r.fontName);
    }
    // The links between the controls of the graph are checked once all of
    // them are read.
    Core::File* archive = &file;
    // The callback reports a bad graph by setting an error on the file rather than by a return
    // value, since Read has already returned by the time it runs.
    file.AtEndOfRead(
        [this, archive]
        {
            if (!LinksAgree())
            {
                archive->SetError(Core::FileError::BadData);
            }
        });
}

bool Control::Record::HasChild(const Control* control) const
{
    // Looks at the record's own child list, so it answers before ApplyRecord moves that list into
    // the control.
    return Contains(children, control);
}

bool Control::LinksAgree() const
{
    // Its own ancestor: the parent chain would never end.
    std::unordered_set<const Control*> seen;
    // Any cycle on the way up is caught, not only one through this control: for A to B to C to B,
    // the set holds A, B and C, and B is then met a second time.
    for (const Control* control = this; control != nullptr; control = control->parent_)
    {
        if (!seen.insert(control).second)
        {
            return false;
        }
    }
    // Links must agree both ways: a parent has to list this control among its children.
    if (parent_ != nullptr && !Contains(parent_->children_, this))
    {
        return false;
    }
    for (const Core::RefPtr<Control>& child : children_)
    {
        // Likewise each child has to name this control as its parent.
        if (child->parent_ != this)
        {
            return false;
        }
    }
    // A null link counts as agreeing, since a control may have no last added, remembered or front
    // child.
    const auto isChildOrNone = [this](const Control* control)
    { return control == nullptr || Contains(children_, control); };
    if (!isChildOrNone(lastAddedChild_) || !isChildOrNone(rememberedChild_) ||
        !isChildOrNone(childToFront_.Get()))
    {
        return false;
    }
    const auto allChildren = [&](const std::vector<Core::RefPtr<Control>>& list)
    {
        return std::all_of(list.begin(), list.end(),
                           [&](const Core::RefPtr<Control>& entry) { return isChildOrNone(entry.Get()); });
    };
    // Every entry of the tab list and of the pending removals must be one of this control's
    // children, or null.
    return allChildren(tabList_) && allChildren(pendingRemovals_);
}

} // namespace GUI
