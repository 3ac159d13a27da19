/*
 * Feeds a Qt item view with folders read from disk one level at a time. An index carries a pointer
 * to its Node, and the nodes form an owning tree beneath a nameless one that stands for the
 * invalid index. The view reads a level through canFetchMore and fetchMore, while IndexOf walks a
 * path and reads the levels on the way itself. New nodes go in between beginInsertRows and
 * endInsertRows, with Renumber before the latter, because indexes are built from the stored rows.
 */
#include "dialogs/FolderTreeModel.h"

#include "dialogs/NativePath.h"
#include "engine/paths/IsFolder.h"

#include <QFileIconProvider>

#include <algorithm>
#include <dirent.h>

namespace orvanel {

struct FolderTreeModel::Node {
    std::string name;  // bytes; "/" for the root
    Node* parent = nullptr;
    // Held by pointer so that a node keeps its address when the vector grows; the indexes handed
    // out point at it.
    std::vector<std::unique_ptr<Node>> children;
    // Must match the position in the parent's children, since IndexOfNode builds the index from
    // it.
    int row = 0;          // among the parent's children
    bool listed = false;  // the children were read from the file system

    static std::unique_ptr<Node> Make(std::string name, Node* parent)
    {
        auto node = std::make_unique<Node>();
        node->name = std::move(name);
        node->parent = parent;
        return node;
    }

    void Renumber()
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i]->row = static_cast<int>(i);
    }
};

namespace {

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash: "/" and "home" give "/home", while "/home" and "ann" give
    // "/home/ann".
    return folder == "/" ? folder + name : folder + "/" + name;
}

// The names of the folders inside `folder` (links to folders too), hidden ones left out.
std::vector<std::string> SubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as one without subfolders.
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // The test for the dot also drops the entries "." and "..", which would make the tree
        // endless.
        if (!name.starts_with('.') && IsFolder(JoinPath(folder, name)))
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// The order of the listing: by the name as shown, letter case aside, then by bytes.
bool ListedBefore(const std::string& a, const std::string& b)
{
    const int shown = ShownPath(a).compare(ShownPath(b), Qt::CaseInsensitive);
    // Names that differ in case alone, or that show the same replacement characters, compare equal
    // as text; the bytes then decide, so "Photos" comes before "photos" and distinct names never
    // tie.
    return shown != 0 ? shown < 0 : a < b;
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent), top_(std::make_unique<Node>())
{
    // The nameless node has no folder of its own to read, so it counts as listed and canFetchMore
    // is false for the invalid index.
    top_->listed = true;
    top_->children.push_back(Node::Make(std::string(1, '/'), top_.get()));
}

// Defined here because destroying the nodes needs the complete Node type, which the header only
// declares.
FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderTreeModel::IndexOfNode(const Node* node) const
{
    // The nameless node maps back to the invalid index, the reverse of what NodeOf does.
    if (node == top_.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

std::string FolderTreeModel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeOf(index);
    if (node->parent == top_.get())
        return node->name;
    // Builds the path from the root down by recursion: for "ann" in "home" the calls return "/",
    // then "/home", then "/home/ann".
    return JoinPath(PathOf(index.parent()), node->name);
}

QModelIndex FolderTreeModel::IndexOf(const std::string& path)
{
    // Checking the whole path first keeps a relative or missing one from reading any level of the
    // tree.
    if (!path.starts_with('/') || !IsFolder(path))
        return {};
    Node* node = top_->children.front().get();
    std::string reached = "/";
    std::size_t start = 1;
    while (start < path.size()) {
        // The last component has no slash after it, so find gives npos and the minimum turns that
        // into the end of the path.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        // Doubled and trailing slashes give empty names: "/a//b/" visits "a" and "b" only.
        if (name.empty() || name == ".")
            continue;
        const QModelIndex nodeIndex = IndexOfNode(node);
        // The level must be read before the search below, or a listed folder would be taken for a
        // missing one.
        if (canFetchMore(nodeIndex))
            fetchMore(nodeIndex);
        const auto child = std::find_if(node->children.begin(), node->children.end(),
                                        [&name](const std::unique_ptr<Node>& entry) { return entry->name == name; });
        reached = JoinPath(reached, name);
        if (child != node->children.end())
            node = child->get();
        else if (name != ".." && IsFolder(reached))  // hidden, or made since the listing
            node = InsertChild(node, name);
        else
            return {};
    }
    return IndexOfNode(node);
}

FolderTreeModel::Node* FolderTreeModel::InsertChild(Node* node, const std::string& name)
{
    // Finds the first sibling that sorts after the new name; with none, the place is the end.
    // Between "a" and "c", "b" gets row 1.
    const auto place =
        std::find_if(node->children.begin(), node->children.end(),
                     [&name](const std::unique_ptr<Node>& sibling) { return ListedBefore(name, sibling->name); });
    const int row = static_cast<int>(place - node->children.begin());
    beginInsertRows(IndexOfNode(node), row, row);
    Node* inserted = node->children.insert(node->children.begin() + row, Node::Make(name, node))->get();
    // The siblings behind the new one have moved down by one. Their rows must be right before
    // endInsertRows, whose signal lets views ask for indexes again.
    node->Renumber();
    endInsertRows();
    return inserted;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    // The parent of "/" is the nameless node, so the result there is an invalid index, which marks
    // a top-level item in Qt.
    return child.isValid() ? IndexOfNode(NodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ShownPath(NodeOf(index)->name);
    case Qt::ToolTipRole:
        return ShownPath(PathOf(index));
    case Qt::DecorationRole:
        return QFileIconProvider().icon(QFileIconProvider::Folder);
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // An unread folder claims to have children so that the view offers to expand it; once it has
    // been read, the real count decides.
    return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !NodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (node->listed)
        return;
    // Set before reading, so a folder that is empty or cannot be opened is not read again at each
    // request.
    node->listed = true;
    std::vector<std::string> names = SubfolderNames(PathOf(parent));
    // Children added before the listing (hidden folders on the way to one asked for) stay.
    std::erase_if(names, [node](const std::string& name) {
        return std::any_of(node->children.begin(), node->children.end(),
                           [&name](const std::unique_ptr<Node>& child) { return child->name == name; });
    });
    // With no names the range below would end at row -1, which is not a valid insertion.
    if (names.empty())
        return;
    std::sort(names.begin(), names.end(), ListedBefore);
    if (node->children.empty()) {
        // The first listing is announced as one block, which spares the view a signal for each
        // folder.
        beginInsertRows(parent, 0, static_cast<int>(names.size()) - 1);
        for (std::string& name : names)
            node->children.push_back(Node::Make(std::move(name), node));
        node->Renumber();
        endInsertRows();
        return;
    }
    for (const std::string& name : names)
        InsertChild(node, name);
}

}  // namespace orvanel
