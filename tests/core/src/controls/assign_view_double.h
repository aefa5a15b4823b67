// A stand-in for the assignment page's skinned controls: it keeps what the
// page sets (combo entries, shown, enabled, checked, cell items) and answers
// the selections the test chooses.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/src/controls/controlsdlg.h"

namespace ozv_controls_test {

class AssignViewDouble : public IAssignView {
 public:
  void ComboFill(const char* control, const std::vector<std::string>& texts, int selected) override {
    combo[control] = texts;
    selection[control] = selected;
  }
  int ComboSelection(const char* control) override { return selection.count(control) ? selection[control] : -1; }
  void Show(const char* control, bool on) override { shown[control] = on; }
  void Enable(const char* control, bool on) override { enabled[control] = on; }
  bool IsChecked(const char* control) override { return checked.count(control) && checked[control]; }
  void SetChecked(const char* control, bool on) override { checked[control] = on; }
  void ColumnItem(const char* list, int column, int id) override { items.emplace_back(list, std::make_pair(column, id)); }
  int ListSelection(const char* list) override { return selection.count(list) ? selection[list] : -1; }
  void ListSelect(const char* list, int row) override { selection[list] = row; }
  void ListRefresh(const char* list) override { ++refreshes[list]; }
  std::string Property(const char* key) override { return std::string(key) + " %s"; }
  void SetText(const char* control, const std::string& t) override { text[control] = t; }
  void Focus(const char* control) override { focus = control; }
  void SliderRange(const char* control, int low, int high) override { range[control] = {low, high}; }
  void SliderSet(const char* control, int position) override { slider[control] = position; }
  int SliderPos(const char* control) override { return slider.count(control) ? slider[control] : 0; }

  // The radio group as the kit switches it, then its message.
  void choose_slew(CAssignDlg& page, bool slew) {
    checked["rbtnNormal"] = !slew;
    checked["rbtnSlew"] = slew;
    page.OnRadioChanged();
  }

  std::map<std::string, std::vector<std::string>> combo;
  std::map<std::string, int> selection;
  std::map<std::string, bool> shown, enabled, checked;
  std::vector<std::pair<std::string, std::pair<int, int>>> items;
  std::map<std::string, int> refreshes;
  std::map<std::string, std::string> text;
  std::string focus;
  std::map<std::string, std::pair<int, int>> range;
  std::map<std::string, int> slider;
};

}  // namespace ozv_controls_test
