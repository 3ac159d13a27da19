#pragma once
// FolderTreeModel: the folders of the file system as a tree, from the root
// down, for the folder chooser. Names are kept as the file system's bytes and
// shown as text, so a folder whose name is not UTF-8 is listed (with U+FFFD
// for the bytes that cannot be shown) and still gives back its exact path.
//
// A folder's subfolders are read when the view first asks for them. Hidden
// folders (names beginning with ".") are left out, except the ones on the
// way to a folder asked for by path. Entries are not watched for changes.
//
// Threading: GUI thread only.

#include <QAbstractItemModel>

#include <memory>
#include <string>
#include <vector>

namespace orvanel {

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The folder's absolute path, bytes; empty for an invalid index.
    std::string PathOf(const QModelIndex& index) const;
    // The index of the folder at the absolute path `path`, reading the folders
    // on the way (and listing one made since they were read); invalid when a
    // component of it is not a folder.
    QModelIndex IndexOf(const std::string& path);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOfNode(const Node* node) const;
    // Inserts a child named `name` into `node` at its place in the order.
    Node* InsertChild(Node* node, const std::string& name);

    std::unique_ptr<Node> top_;  // above the root folder "/", which is its one child
};

}  // namespace orvanel
