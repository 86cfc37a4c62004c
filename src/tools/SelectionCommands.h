#pragma once

class MainContext;

// Lasso Select, Rectangle Select and Crop Selection on the active document.
class SelectionCommands {
public:
    explicit SelectionCommands(MainContext& main);

    void BT_LACOClick();
    void BT_SQUAREClick();
    void BT_CROPClick();

private:
    MainContext& m_main;
};
