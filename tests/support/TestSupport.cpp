namespace tk_test {}
