// The add-in's own XML document: the project file, a configuration's traces.xml and the reports.
//
// A tree of QMXXmlNode below one root node, with a cursor (the current node, never null), an
// index of elements by the value of their "id" attribute, and a map of remembered positions. The
// builder adds nodes at the cursor; navigation and the path query move it; the queries put it back.
// Names and values are byte strings compared exactly; nothing is converted.
//
// The id map and the position map name nodes of this document only: every node that is destroyed
// or moved out of the document takes its entries with it, so SelectById and RestorePosition answer
// false for it instead of reaching a freed node.
//
// Files are read and written in the add-in's own dialect (QMXXmlClass_file.cpp): comments between
// "/*" and "*/", one text a line, references decoded in texts, comments and instructions (which
// read back as they were written), only character references in attribute values (those the
// writer writes for what the reader would misread), line ends LF on writing and LF or CRLF on
// reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "QMXXmlNode.h"

class QMXXmlClass {
public:
    // An empty document: the root only, the cursor on it.
    QMXXmlClass();
    virtual ~QMXXmlClass();
    QMXXmlClass(const QMXXmlClass&) = delete;
    QMXXmlClass& operator=(const QMXXmlClass&) = delete;

    // ---- Builder: each acts at the cursor and answers false, changing nothing, when the cursor's
    // kind does not allow it.

    // A new element; refused at a root that already has an element child, and unless the cursor
    // is the root or an element. With makeCurrent the cursor moves into it.
    bool AddElement(const std::string& name, bool makeCurrent);
    // AddElement(name, true) and one text child (also an empty one). With stay the cursor stays
    // on the new element, else it returns to where the call began.
    bool AddTextElement(const std::string& name, const std::string& text, bool stay);
    // On an element; an "id" attribute also registers the element under its value (a later
    // element with the same id takes the entry over).
    bool AddAttribute(const std::string& name, const std::string& value);
    bool AddText(const std::string& text);                    // on an element
    bool AddComment(const std::string& text);                 // on an element
    bool AddProcessingInstruction(const std::string& text);  // on the root or an element
    // On a text, comment or processing instruction: the value becomes value + " " + text.
    bool AppendToValue(const std::string& text);
    bool SetCurrentName(const std::string& name);    // on an element or attribute
    bool SetCurrentValue(const std::string& value);  // on an attribute, text, comment or instruction
    // Registers the node (of this document) under the id.
    void RegisterId(const std::string& id, QMXXmlNode* node);

    // ---- Navigation: true and the cursor moved, or false and the cursor where it was.

    bool Up();
    bool ToFirstChild();
    bool ToFirstChild(QMXXmlNodeType type);
    bool ToLastChild();
    bool ToLastChild(QMXXmlNodeType type);
    bool ToNextSibling();  // of any kind, attributes included
    bool ToNextSibling(QMXXmlNodeType type);
    bool ToPrevSibling();
    bool ToPrevSibling(QMXXmlNodeType type);
    // Moves to the node the path names. A path that begins with "/" starts at the root, else at
    // the cursor; steps are separated by "/" (empty steps skipped). A step is a name test (empty:
    // any name; "@name": an attribute) and an optional predicate in "[...]": "[n]" the (n+1)th
    // match, "[@a=v]" the first match with attribute a of value v (no value, or "__NOCOMPARE__":
    // any value). The cursor moves only when the whole path resolves.
    bool SelectPath(const std::string& path);
    // Moves to the element registered under the id.
    bool SelectById(const std::string& id);
    // Stores the cursor under the next position number (1, 2, ...) and returns the number.
    std::uint32_t PushPosition();
    // Moves to the node stored under the number; false for 0, an unknown number or a node that
    // has left the document.
    bool RestorePosition(std::uint32_t number);

    // ---- Queries: the cursor is where it was afterwards.

    // On an element: its text children's values, each followed by a line feed, with the trailing
    // white space of the whole removed; otherwise empty.
    std::string GetText() const;
    // SelectPath(path) and then: an element's GetText, the value of an attribute, text, comment or
    // instruction; empty for the root and for a path that selects nothing.
    std::string GetValue(const std::string& path);
    // As GetValue, but true and out set only when the path selects a node other than the root.
    bool QueryValue(const std::string& path, std::string& out);
    // True when the node has an attribute child of the name with the value ("__NOCOMPARE__": any
    // value); false for null.
    static bool HasAttribute(const QMXXmlNode* node, const std::string& name, const std::string& value);
    bool IsCurrentRoot() const { return current_->GetType() == ROOT; }
    bool IsCurrentElement() const { return current_->GetType() == ELEMENT; }
    bool IsCurrentAttribute() const { return current_->GetType() == ATTRIBUTE; }
    QMXXmlNode* GetCurrentNode() const { return current_; }
    QMXXmlNode* GetRoot() const { return root_; }

    // ---- Copying and moving subtrees.

    // Appends a deep copy of the cursor's node to the other document's cursor, which must be an
    // element; the copy's ids are not registered there.
    bool CopyCurrentTo(QMXXmlClass& other) const;
    // Moves every child of the cursor's node, in order, to the other document's cursor, which must
    // be the root or an element. Their id and position entries stay behind (dropped).
    bool MoveChildrenTo(QMXXmlClass& other);
    // A new document whose root holds one element with an empty name holding a deep copy of the
    // cursor's node.
    std::unique_ptr<QMXXmlClass> CopyCurrentToNewDocument() const;
    // A new document to whose root every child of the cursor's node is moved.
    std::unique_ptr<QMXXmlClass> DetachChildren();
    // A new node with the node's kind, name and value and, unless shallow, deep copies of its
    // children. The caller owns it.
    static QMXXmlNode* CloneNode(const QMXXmlNode* node, bool shallow);

    // ---- Removal.

    // Destroys every child of the cursor's node except its attributes; the cursor stays. True.
    bool RemoveChildElements();
    // False at the root. Otherwise unlinks the cursor's node, moves the cursor to its parent and,
    // with destroy, deletes the node; without it the caller (who took GetCurrentNode before)
    // owns it.
    bool RemoveCurrent(bool destroy);

    // ---- Files.

    // A new document read from the file; its file name is the path, its cursor the root. Null when
    // the file cannot be opened and the user cancels the question to retry, or when reading fails
    // before the end of the file (a folder, an I/O error); never for its content.
    static std::unique_ptr<QMXXmlClass> Load(const std::string& path);
    // For a document read by Load: the line on which a comment begins that never closes (the rest
    // of the file was taken for it), 0 when there is none.
    std::size_t GetUnclosedCommentLine() const { return unclosed_comment_line_; }
    // For a document read by Load: the first place where its file does not nest as the writer writes
    // it, with its line ("the end tag \"</b>\" on line 7 does not match the open element <a> of
    // line 3"; an end tag with no element to close, an element still open at the end, a comment that
    // takes in an end tag, a construct the file ends in); empty when there is none. The tree is read
    // all the same.
    const std::string& GetDamage() const { return damage_; }
    // Writes the document to the path, or to its file name when the path is empty. The text goes to
    // the path with ".tmp" appended and replaces the file only when every write and the close
    // succeeded; otherwise the old file stays as it was and the answer is false. False also when
    // no name is known or the file cannot be opened and the user cancels. The file name is kept.
    bool Save(const std::string& path = std::string());

    const std::string& GetFileName() const { return file_name_; }
    void SetFileName(const std::string& name) { file_name_ = name; }
    // A DOCTYPE line naming this DTD is written when it is set and the root has a child.
    const std::string& GetDTDName() const { return dtd_name_; }
    void SetDTDName(const std::string& name) { dtd_name_ = name; }

private:
    friend class QMXXmlReader;

    // Appends a new node to the cursor.
    QMXXmlNode* AppendAtCurrent(QMXXmlNodeType type);
    void SetIdEntry(const std::string& id, QMXXmlNode* node);
    // Drops every id and position entry naming the node or a node below it.
    void DropEntriesBelow(const QMXXmlNode& top, bool include_top);

    QMXXmlNode* root_;
    QMXXmlNode* current_;
    std::unordered_map<std::uint32_t, QMXXmlNode*> positions_;
    std::unordered_map<std::string, QMXXmlNode*> ids_;
    std::uint32_t position_counter_ = 0;
    std::string file_name_;
    std::string dtd_name_;
    std::size_t unclosed_comment_line_ = 0;
    std::string damage_;
};
