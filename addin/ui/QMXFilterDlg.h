// "Test Definition Options": a fixed-size modal dialog with two faces. For a testing component it
// edits the additional include paths and source files (read-only edits, each changed through the
// text editor and accepted only when every entry exists); for a test-generation configuration the
// search strategy with its beam width and the handling of time-outs with its time step. The caller
// fills the members before and writes back what changed after OK.
#pragma once

#include "ui_modal.h"

#include <string>

class QMXAbstractCC;
class QMXConfiguration;

class QMXFilterDlg : public qmxui::ModalDialog {
public:
    static constexpr int IDD = 2022;
    // Test-case computation.
    static constexpr int IDC_COMPUTATION_GROUP = 3015;
    static constexpr int IDC_STRATEGY_LABEL = 3016;
    static constexpr int IDC_BREADTH_FIRST = 3009;
    static constexpr int IDC_BEAM = 3010;
    static constexpr int IDC_BEAM_WIDTH_LABEL = 3017;
    static constexpr int IDC_BEAM_WIDTH = 3011;
    static constexpr int IDC_TIMEOUTS_LABEL = 3018;
    static constexpr int IDC_STANDARD = 3014;
    static constexpr int IDC_TIMESTEP = 3013;
    static constexpr int IDC_MILLISECONDS_LABEL = 3019;
    static constexpr int IDC_MILLISECONDS = 3012;
    // Additional files.
    static constexpr int IDC_FILES_GROUP = 2173;
    static constexpr int IDC_SOURCES_LABEL = 2172;
    static constexpr int IDC_SOURCES = 2119;
    static constexpr int IDC_SOURCES_EDIT = 2121;
    static constexpr int IDC_INCLUDES_LABEL = 2171;
    static constexpr int IDC_INCLUDES = 2112;
    static constexpr int IDC_INCLUDES_EDIT = 2114;

    explicit QMXFilterDlg(qmxui::Window* parent);

    // Click on 2114 / 2121: the include paths or the source files through the text editor.
    void OnButtonConfAddHeader();
    void OnButtonConfAddSources();
    // Whether the file exists as written, or inside one of the compiler environment's include
    // folders or of the include paths.
    bool IsSourceFileFound(const std::string& file);

    // Not shown: returned as it came.
    int m_bShowInheritedOps = 1;
    std::string m_strIncludePaths;
    std::string m_strSourceFiles;
    // Radio groups: 0 "Breadth First" / 1 "Beam", 0 "Standard" / 1 "Timestep"; -1 none.
    int m_nSearchStrategy = -1;
    int m_nTimeoutHandling = -1;
    int m_nBeamWidth = 0;
    int m_nTimeStep = 0;
    // Null when the dialog edits a component.
    QMXConfiguration* m_pConfiguration = nullptr;
    QMXAbstractCC* m_pObject = nullptr;

protected:
    bool on_init_dialog() override;
    void do_data_exchange(qmxui::DataExchange& dx) override;
    void on_dialog_command(int id) override;

private:
    // One of the two list edits through the editor (see OnButtonConfAddHeader).
    void EditList(bool headers);
};
