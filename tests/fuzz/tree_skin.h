#pragma once

// The skin of the fuzz targets that build one in memory: a tree parsed from the input, and the
// tests' skin service over it.
#include <string>

#include "engine/base/exception.h"
#include "engine/base/string_stream.h"
#include "engine/res/skin_node.h"
#include "tests/res/test_skin_environment.h"

namespace kq::test {

/// Adds the nodes of the skin text to `root`; false when the text does not parse.
inline bool parse_skin_text(SkinNode& root, const std::string& text)
{
    try {
        StringStream stream(text);
        SkinNode::parse_children(root, stream);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

/// A skin service over one tree, installed while it lives: every definition has one text,
/// no function is defined, documents named by "uses" are not read.
class TreeSkin : public TestSkinEnvironment
{
public:
    explicit TreeSkin(SkinNode& root) : TestSkinEnvironment(root) { define_any("d"); }
};

}
