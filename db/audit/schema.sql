-- The audit court's database (eSolvar): its unified chart of accounts.
-- GRUPO blank marks a synthetic account, 'F' an analytic one.
CREATE TABLE AUX_PLANOUNICO (
  CONTA      VARCHAR(18) NOT NULL,
  DESCRICAO  VARCHAR(250),
  GRUPO      CHAR(1),
  CONSTRAINT PK_AUX_PLANOUNICO PRIMARY KEY (CONTA)
);
COMMIT;
