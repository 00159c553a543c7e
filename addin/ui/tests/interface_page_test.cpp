// The interface definition page: both trees, their colours and what each change stores.
#include "QMXInterfaceDlg.h"
#include "tree_pages_fixture.h"

#include <iostream>

namespace {

class InterfacePageTest : public TreePagesTest {
protected:
    QMXInterfaceDlg page;
};

TEST_F(InterfacePageTest, Probe) {
    page.m_pObject = component;
    page.FillInterfaceTree(true);
    std::cout << DumpTree(page.m_otTree);
}

}  // namespace
