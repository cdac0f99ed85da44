-- Stored procedures of the fiscal-year database.
--
-- BALANCETE_TCE(I, F): one row per account that has journal lines up to F,
-- with the level-1, level-2 and level-3 title codes above it (N1, N2, N3 in
-- the 11-character form), the credits and debits before I (CREDIANT,
-- DEBITANT) and those from I to F inclusive (CREDI, DEBIT).
--
-- TOTALIZA_DIARIO_TCE(DATA, VINGRUPO, VINCODIGO, TIPO, EMPRESA): the closing
-- of the year for one scope, inside the caller's transaction.
--   Scope (TIPO): 1 every line; 2 lines whose vinculo group is not marked
--   indirect administration (VINGRUPO.ADMINISTRACAO <> 'I'); 3 lines of the
--   vinculo group VINGRUPO, and of the code VINCODIGO when one is given;
--   5 lines of entity EMPRESA (UG); 6 lines of the entities of entity group
--   EMPRESA. Any other code raises E_DIARIO.
--   Rule: the scope's earlier closing lines (IE 35 and 36) are removed. For
--   each vinculo and entity, every account of classes 3, 4, 5 and 6 whose
--   balance up to DATA is not zero gets one IE 35 line on the opposite side
--   for that balance; one IE 36 line carries the sum of those lines to the
--   patrimonial result account (the lowest analytic account starting with
--   2431), on the other side. Each vinculo/entity entry therefore balances
--   by construction. Lines are dated DATA, block (IMP) 900, numbered from
--   the journal's line-number generator GEN_SEQ_CONDIA_TCE, as every writer's
--   (brought past the highest SEQ in use first).
--   Then CONPLA_TCE.CREDIT, DEBIT and SALDO (CREDIT - DEBIT) are recomputed
--   for every account from the whole journal: an analytic account (non-blank
--   GRUPO) from the lines on its code; a synthetic one from every line whose
--   code lies under it, its own lines included. The levels of a code are
--   the class, the two title digits after it (those BALANCETE_TCE gives as
--   N2 and N3) and the blocks the mask 99999.99.99.99 marks: positions 1, 2,
--   3, 5, 7, 9 and 11. A synthetic account covers the codes that share its
--   code up to the first level boundary at or after its last non-zero digit:
--   33390300000 covers 3339030...., not 3339033....; 33390000000 covers
--   33390...., not 33391.....

CREATE EXCEPTION E_DIARIO 'Erro no diario';

SET TERM ^ ;

CREATE PROCEDURE BALANCETE_TCE (I DATE, F DATE)
RETURNS (
  BALCO     VARCHAR(14),
  N1        CHAR(11),
  N2        CHAR(11),
  N3        CHAR(11),
  CREDIANT  DOUBLE PRECISION,
  DEBITANT  DOUBLE PRECISION,
  CREDI     DOUBLE PRECISION,
  DEBIT     DOUBLE PRECISION)
AS
DECLARE VARIABLE LIMITE TIMESTAMP;
BEGIN
  LIMITE = CAST(:F + 1 AS TIMESTAMP);
  FOR SELECT C.BALCO,
             SUM(CASE WHEN C.DATAE < :I THEN COALESCE(C.CREDI, 0) ELSE 0 END),
             SUM(CASE WHEN C.DATAE < :I THEN COALESCE(C.DEBIT, 0) ELSE 0 END),
             SUM(CASE WHEN C.DATAE >= :I THEN COALESCE(C.CREDI, 0) ELSE 0 END),
             SUM(CASE WHEN C.DATAE >= :I THEN COALESCE(C.DEBIT, 0) ELSE 0 END)
      FROM CONDIA_TCE C
      WHERE C.BALCO IS NOT NULL AND C.BALCO <> '' AND C.DATAE < :LIMITE
      GROUP BY C.BALCO
      INTO :BALCO, :CREDIANT, :DEBITANT, :CREDI, :DEBIT
  DO BEGIN
    N1 = SUBSTRING(BALCO FROM 1 FOR 1) || '0000000000';
    N2 = SUBSTRING(BALCO FROM 1 FOR 2) || '000000000';
    N3 = SUBSTRING(BALCO FROM 1 FOR 3) || '00000000';
    SUSPEND;
  END
END^

CREATE PROCEDURE TOTALIZA_DIARIO_TCE (
  DATA       DATE,
  VINGRUPO   VARCHAR(3),
  VINCODIGO  VARCHAR(3),
  TIPO       INTEGER,
  EMPRESA    INTEGER)
AS
DECLARE VARIABLE RESULTADO CHAR(11);
DECLARE VARIABLE TITRES VARCHAR(30);
DECLARE VARIABLE LIMITE TIMESTAMP;
DECLARE VARIABLE SEQ DOUBLE PRECISION;
DECLARE VARIABLE VG VARCHAR(3);
DECLARE VARIABLE VC VARCHAR(3);
DECLARE VARIABLE UG INTEGER;
DECLARE VARIABLE CONTA VARCHAR(14);
DECLARE VARIABLE S DOUBLE PRECISION;
DECLARE VARIABLE LVG VARCHAR(3);
DECLARE VARIABLE LVC VARCHAR(3);
DECLARE VARIABLE LUG INTEGER;
DECLARE VARIABLE TEM INTEGER = 0;
DECLARE VARIABLE LIQ DOUBLE PRECISION = 0;
DECLARE VARIABLE C DOUBLE PRECISION;
DECLARE VARIABLE D DOUBLE PRECISION;
DECLARE VARIABLE FECHA INTEGER;
DECLARE VARIABLE GRUPO VARCHAR(1);
-- the IE 36 line of one vinculo/entity: the net of its IE 35 lines
DECLARE PROCEDURE CONTRAPARTIDA (
  CONTA CHAR(11), TITULO VARCHAR(30), DATA DATE, LIQ DOUBLE PRECISION, SEQ DOUBLE PRECISION,
  VG VARCHAR(3), VC VARCHAR(3), UG INTEGER)
RETURNS (PROXIMO DOUBLE PRECISION)
AS
BEGIN
  PROXIMO = SEQ;
  IF (ROUND(LIQ, 2) <> 0) THEN
  BEGIN
    PROXIMO = GEN_ID(GEN_SEQ_CONDIA_TCE, 1);
    INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, TITCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ, DISCRI, VINGRUPO, VINCODIGO, UG)
    VALUES (0, :CONTA, :TITULO, :DATA,
            CASE WHEN :LIQ > 0 THEN ROUND(:LIQ, 2) ELSE 0 END,
            CASE WHEN :LIQ < 0 THEN ROUND(-:LIQ, 2) ELSE 0 END,
            36, '900', :PROXIMO, 'ENCERRAMENTO DO EXERCICIO - RESULTADO PATRIMONIAL', :VG, :VC, :UG);
  END
END
-- length of the code up to the level boundary at or after its last
-- non-zero digit (levels end at positions 1, 2, 3, 5, 7, 9 and 11)
DECLARE FUNCTION NIVEL (CONTA CHAR(11)) RETURNS INTEGER
AS
DECLARE VARIABLE K INTEGER;
BEGIN
  K = CHAR_LENGTH(TRIM(TRAILING '0' FROM TRIM(CONTA)));
  RETURN CASE WHEN K <= 1 THEN 1 WHEN K <= 3 THEN K WHEN K <= 5 THEN 5
              WHEN K <= 7 THEN 7 WHEN K <= 9 THEN 9 ELSE 11 END;
END
BEGIN
  IF (TIPO IS NULL OR TIPO NOT IN (1, 2, 3, 5, 6)) THEN
    EXCEPTION E_DIARIO 'Escopo de finalizacao invalido: ' || COALESCE(TIPO, 'nulo');
  IF (TIPO = 3 AND COALESCE(TRIM(VINGRUPO), '') = '') THEN
    EXCEPTION E_DIARIO 'Informe o grupo de vinculo para a finalizacao por vinculo';
  IF (DATA IS NULL) THEN
    EXCEPTION E_DIARIO 'Data de finalizacao nao informada';

  SELECT FIRST 1 P.BALCO, SUBSTRING(P.TITCO FROM 1 FOR 30) FROM CONPLA_TCE P
    WHERE P.BALCO STARTING WITH '2431' AND COALESCE(TRIM(P.GRUPO), '') <> ''
    ORDER BY P.BALCO INTO :RESULTADO, :TITRES;
  IF (RESULTADO IS NULL) THEN
    EXCEPTION E_DIARIO 'Conta de resultado patrimonial (2431...) nao encontrada no plano de contas';

  LIMITE = CAST(:DATA + 1 AS TIMESTAMP);

  DELETE FROM CONDIA_TCE L
  WHERE L.IE IN (35, 36)
    AND (:TIPO = 1
      OR (:TIPO = 2 AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = L.VINGRUPO AND G.ADMINISTRACAO = 'I'))
      OR (:TIPO = 3 AND L.VINGRUPO = :VINGRUPO AND (COALESCE(TRIM(:VINCODIGO), '') = '' OR L.VINCODIGO = :VINCODIGO))
      OR (:TIPO = 5 AND L.UG = :EMPRESA)
      OR (:TIPO = 6 AND L.UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = :EMPRESA)));

  SELECT COALESCE(MAX(L.SEQ), 0) FROM CONDIA_TCE L INTO :SEQ;
  IF (SEQ > GEN_ID(GEN_SEQ_CONDIA_TCE, 0)) THEN
    SEQ = GEN_ID(GEN_SEQ_CONDIA_TCE, SEQ - GEN_ID(GEN_SEQ_CONDIA_TCE, 0));
  DELETE FROM SOMA_CONTA;

  -- The journal is read once, in three ranges of the account code. Classes 3
  -- to 6 (codes from '3' up to '7'): per vinculo, entity and account, the
  -- balance the closing zeroes (scope and date) and the account's totals.
  FOR SELECT L.VINGRUPO, L.VINCODIGO, L.UG, L.BALCO,
             ROUND(SUM(CASE WHEN L.DATAE < :LIMITE AND L.IE NOT IN (35, 36)
                      AND (:TIPO = 1
                        OR (:TIPO = 2 AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = L.VINGRUPO AND G.ADMINISTRACAO = 'I'))
                        OR (:TIPO = 3 AND L.VINGRUPO = :VINGRUPO AND (COALESCE(TRIM(:VINCODIGO), '') = '' OR L.VINCODIGO = :VINCODIGO))
                        OR (:TIPO = 5 AND L.UG = :EMPRESA)
                        OR (:TIPO = 6 AND L.UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = :EMPRESA))) THEN COALESCE(L.DEBIT, 0) ELSE 0 END)
                 - SUM(CASE WHEN L.DATAE < :LIMITE AND L.IE NOT IN (35, 36)
                      AND (:TIPO = 1
                        OR (:TIPO = 2 AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = L.VINGRUPO AND G.ADMINISTRACAO = 'I'))
                        OR (:TIPO = 3 AND L.VINGRUPO = :VINGRUPO AND (COALESCE(TRIM(:VINCODIGO), '') = '' OR L.VINCODIGO = :VINCODIGO))
                        OR (:TIPO = 5 AND L.UG = :EMPRESA)
                        OR (:TIPO = 6 AND L.UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = :EMPRESA))) THEN COALESCE(L.CREDI, 0) ELSE 0 END), 2),
             MAX(CASE WHEN L.DATAE < :LIMITE AND L.IE NOT IN (35, 36)
                      AND (:TIPO = 1
                        OR (:TIPO = 2 AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = L.VINGRUPO AND G.ADMINISTRACAO = 'I'))
                        OR (:TIPO = 3 AND L.VINGRUPO = :VINGRUPO AND (COALESCE(TRIM(:VINCODIGO), '') = '' OR L.VINCODIGO = :VINCODIGO))
                        OR (:TIPO = 5 AND L.UG = :EMPRESA)
                        OR (:TIPO = 6 AND L.UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = :EMPRESA))) THEN 1 ELSE 0 END),
             SUM(COALESCE(L.CREDI, 0)), SUM(COALESCE(L.DEBIT, 0))
      FROM CONDIA_TCE L
      WHERE L.BALCO >= '3' AND L.BALCO < '7'
      GROUP BY L.VINGRUPO, L.VINCODIGO, L.UG, L.BALCO
      ORDER BY L.VINGRUPO, L.VINCODIGO, L.UG, L.BALCO
      INTO :VG, :VC, :UG, :CONTA, :S, :FECHA, :C, :D
  DO BEGIN
    -- the closing line, when there is one, zeroes the account in the totals too
    IF (FECHA = 1 AND S > 0) THEN C = C + S;
    IF (FECHA = 1 AND S < 0) THEN D = D - S;
    UPDATE SOMA_CONTA T SET T.CREDIT = T.CREDIT + :C, T.DEBIT = T.DEBIT + :D WHERE T.BALCO = :CONTA;
    IF (ROW_COUNT = 0) THEN
      INSERT INTO SOMA_CONTA (BALCO, CREDIT, DEBIT) VALUES (:CONTA, :C, :D);
    IF (FECHA = 1) THEN
    BEGIN
      IF (TEM = 1 AND (COALESCE(VG, '') <> COALESCE(LVG, '') OR COALESCE(VC, '') <> COALESCE(LVC, '')
                       OR COALESCE(UG, -1) <> COALESCE(LUG, -1))) THEN
      BEGIN
        EXECUTE PROCEDURE CONTRAPARTIDA(:RESULTADO, :TITRES, :DATA, :LIQ, :SEQ, :LVG, :LVC, :LUG) RETURNING_VALUES :SEQ;
        LIQ = 0;
      END
      TEM = 1;
      LVG = VG;
      LVC = VC;
      LUG = UG;
      IF (S <> 0) THEN
      BEGIN
        SEQ = GEN_ID(GEN_SEQ_CONDIA_TCE, 1);
        INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, TITCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ, DISCRI, VINGRUPO, VINCODIGO, UG)
        VALUES (0, :CONTA, (SELECT SUBSTRING(P.TITCO FROM 1 FOR 30) FROM CONPLA_TCE P WHERE P.BALCO = :CONTA), :DATA,
                CASE WHEN :S < 0 THEN -:S ELSE 0 END,
                CASE WHEN :S > 0 THEN :S ELSE 0 END,
                35, '900', :SEQ, 'ENCERRAMENTO DO EXERCICIO - ZERAMENTO DA CONTA', :VG, :VC, :UG);
        LIQ = LIQ + S;
      END
    END
  END
  IF (TEM = 1) THEN
    EXECUTE PROCEDURE CONTRAPARTIDA(:RESULTADO, :TITRES, :DATA, :LIQ, :SEQ, :LVG, :LVC, :LUG) RETURNING_VALUES :SEQ;

  -- the other codes, the result lines just written included: totals only
  INSERT INTO SOMA_CONTA (BALCO, CREDIT, DEBIT)
    SELECT L.BALCO, SUM(COALESCE(L.CREDI, 0)), SUM(COALESCE(L.DEBIT, 0))
    FROM CONDIA_TCE L WHERE L.BALCO < '3' GROUP BY L.BALCO;
  INSERT INTO SOMA_CONTA (BALCO, CREDIT, DEBIT)
    SELECT L.BALCO, SUM(COALESCE(L.CREDI, 0)), SUM(COALESCE(L.DEBIT, 0))
    FROM CONDIA_TCE L WHERE L.BALCO >= '7' GROUP BY L.BALCO;

  -- totals of the chart: an analytic account from its own code, a synthetic
  -- one from every code under it
  FOR SELECT P.BALCO, COALESCE(TRIM(P.GRUPO), '') FROM CONPLA_TCE P INTO :CONTA, :GRUPO
  DO BEGIN
    IF (GRUPO <> '') THEN
      SELECT SUM(T.CREDIT), SUM(T.DEBIT) FROM SOMA_CONTA T WHERE T.BALCO = :CONTA INTO :C, :D;
    ELSE
      SELECT SUM(T.CREDIT), SUM(T.DEBIT) FROM SOMA_CONTA T
        WHERE T.BALCO STARTING WITH SUBSTRING(:CONTA FROM 1 FOR NIVEL(:CONTA)) INTO :C, :D;
    UPDATE CONPLA_TCE P SET P.CREDIT = COALESCE(:C, 0), P.DEBIT = COALESCE(:D, 0), P.SALDO = COALESCE(:C, 0) - COALESCE(:D, 0)
      WHERE P.BALCO = :CONTA;
  END
  DELETE FROM SOMA_CONTA;
END^

SET TERM ; ^

COMMIT;
