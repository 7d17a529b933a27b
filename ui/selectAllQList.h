#pragma once

class QListWidget;

/// Selects every row of `lw` with one selection command while the list's
/// updates and signals are held back, then repaints it once. The list emits
/// no itemSelectionChanged for it; its selection model's selectionChanged
/// still fires. The current item and the selection mode are left as they were.
/// A null or empty list is left untouched.
void selectAll(QListWidget *lw);
