alter table ORDERS alter start to start_;

alter table SC_ORDERS alter start to start_;

