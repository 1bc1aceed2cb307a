#pragma once

#include <memory>

namespace ui {

// A designer form set up on its widget at once, so that members initialised after it (helpers
// that hold the form's controls) see the controls.
template <class Form, class Widget> std::unique_ptr<Form> setUpForm(Widget* widget) {
    auto form = std::make_unique<Form>();
    form->setupUi(widget);
    return form;
}

} // namespace ui
