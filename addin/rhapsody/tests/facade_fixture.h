// The model of the facade's tests, and helpers to read what the facade reported.
#pragma once

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "host_model.h"
#include "ui_message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Loads a model from the test data folder for every test and puts a facade over it, with the
// message log emptied and the interaction level at 0 until TearDown sets it back to 1. Tests fetch
// elements by path, call the facade and compare its lists and messages as plain strings.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        model = qmxhost::HostModel::load(std::string(QMX_TEST_DATA) + "/facade.hostmodel.xml",
                                         &error);
        ASSERT_TRUE(model) << error;
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        ClearMessageLog();
        SetUserInteractionLevel(0);
    }
    void TearDown() override { SetUserInteractionLevel(1); }

    // A missing path is recorded as a failure but does not stop the test, so the caller can still
    // receive null.
    template <class T = IRPModelElement>
    std::shared_ptr<T> find(const std::string& path, const std::string& metaClass = "") {
        auto element = model->find<T>(path, metaClass);
        EXPECT_TRUE(element) << path;
        return element;
    }
    std::shared_ptr<IRPConfiguration> config(const std::string& path) {
        return find<IRPConfiguration>(path, "Configuration");
    }
    // Full path names of a list's elements.
    std::vector<std::string> paths(const QMXElementList& list) {
        std::vector<std::string> out;
        for (const auto& e : list)
            out.push_back(facade->GetFullPathName(e));
        return out;
    }
    // Asks the host's project and uses the facade only for the name, so a switch of configuration
    // is checked in the model itself.
    std::string activeConfiguration() {
        std::shared_ptr<IRPConfiguration> active;
        model->project()->getActiveConfiguration(&active);
        return facade->GetFullPathName(active);
    }
    // The records' texts logged since the test began.
    std::vector<std::string> logged() {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r->GetText());
        return out;
    }

    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
};

using Strings = std::vector<std::string>;
